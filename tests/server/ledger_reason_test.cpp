/*
 * Pins the stored text and the backing of each ledger reason in one table, so that renaming or
 * reclassifying a reason fails a test.
 */
#include "server/ledger_reason.hpp"

#include <gtest/gtest.h>

namespace velmora::server {
namespace {

// The stored texts are what databases of every earlier server hold: they never change.
TEST(LedgerReasonTest, EveryReasonKeepsItsStoredTextAndBacking) {
    // One expected row; Backing is none, an owned item or a claim.
    struct Case {
        LedgerReason Reason;
        const char* Text;
        LedgerBacking Backing;
    } const cases[] = {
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
    // The loop below sees only the rows of this table, so the sizes are compared first: a reason
    // added to LedgerReasons() without a row here stops the test at this line instead of going
    // unchecked.
    ASSERT_EQ(LedgerReasons().size(), std::size(cases));
    for (const Case& c : cases) {
        EXPECT_EQ(LedgerReasonText(c.Reason), c.Text);
        EXPECT_EQ(LedgerBackingOf(c.Reason), c.Backing) << c.Text;
    }
}

}  // namespace
}  // namespace velmora::server
