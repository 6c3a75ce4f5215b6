#pragma once

#include <span>
#include <string_view>

namespace velmora::server {

// What a ledger row was for (docs/economy.md, "The ledger"). The stored text of each reason
// never changes: databases written by every earlier server read and audit with it.
enum class LedgerReason {
    Signup,
    OpeningBalance,
    MatchWin,
    MatchPlay,
    Purchase,
    DailyLogin,
    Mission,
    SeasonReward,
    Chest,
    Achievement,
    TournamentEntry,
    TournamentRefund,
    TournamentPrize,
};

// What the audit finds beside a reason's rows in the database.
enum class LedgerBacking {
    None,
    Claim,  // a reward: the account's claim with the row's operation key
    Item,   // a purchase: the item owned under the row's operation key
};

struct LedgerReasonInfo {
    LedgerReason Reason;
    std::string_view Text;
    LedgerBacking Backing;
};

// Every reason, in the order of the enum.
std::span<const LedgerReasonInfo> LedgerReasons();
std::string_view LedgerReasonText(LedgerReason reason);
LedgerBacking LedgerBackingOf(LedgerReason reason);

}  // namespace velmora::server
