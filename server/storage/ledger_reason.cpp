/*
 * One constant table ties each ledger reason to its stored text and to what the audit expects
 * beside its rows. Lookups index it by enum value, which the compile-time check below makes valid.
 */
#include "server/storage/ledger_reason.hpp"

#include <cstddef>

namespace velmora::server {
namespace {

// Changing a Backing also changes how the audit judges rows already stored, since it selects them
// by these texts.
constexpr LedgerReasonInfo kReasons[] = {
    {LedgerReason::Signup, "signup", LedgerBacking::None},
    {LedgerReason::OpeningBalance, "opening_balance", LedgerBacking::None},
    {LedgerReason::MatchWin, "match_win", LedgerBacking::None},
    {LedgerReason::MatchPlay, "match_play", LedgerBacking::None},
    {LedgerReason::Purchase, "purchase", LedgerBacking::Item},
    {LedgerReason::DailyLogin, "daily_login", LedgerBacking::Claim},
    {LedgerReason::Mission, "mission", LedgerBacking::Claim},
    {LedgerReason::SeasonReward, "season_reward", LedgerBacking::Claim},
    {LedgerReason::Chest, "chest", LedgerBacking::Claim},
    {LedgerReason::Achievement, "achievement", LedgerBacking::Claim},
    {LedgerReason::TournamentEntry, "tournament_entry", LedgerBacking::None},
    {LedgerReason::TournamentRefund, "tournament_refund", LedgerBacking::None},
    {LedgerReason::TournamentPrize, "tournament_prize", LedgerBacking::None},
};

constexpr bool InEnumOrder() {
    for (std::size_t i = 0; i < std::size(kReasons); ++i) {
        if (static_cast<std::size_t>(kReasons[i].Reason) != i) return false;
    }
    return true;
}
// TournamentPrize stands for the last enumerator: its value 12 requires 13 rows. A reason added
// after it must replace it here.
static_assert(InEnumOrder() && std::size(kReasons) ==
                                   static_cast<std::size_t>(LedgerReason::TournamentPrize) + 1,
              "one entry per reason, in the order of the enum");

}  // namespace

std::span<const LedgerReasonInfo> LedgerReasons() {
    return kReasons;
}

// Purchase has value 4, so it reads row 4, "purchase". The argument must be a declared enumerator,
// as the index isn't checked.
std::string_view LedgerReasonText(LedgerReason reason) {
    return kReasons[static_cast<std::size_t>(reason)].Text;
}

LedgerBacking LedgerBackingOf(LedgerReason reason) {
    return kReasons[static_cast<std::size_t>(reason)].Backing;
}

}  // namespace velmora::server
