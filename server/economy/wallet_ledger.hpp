#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/storage/ledger_reason.hpp"
#include "server/storage/ledger_storage.hpp"

namespace velmora::server {

inline constexpr std::string_view kCoins = "coins";
inline constexpr std::string_view kGems = "gems";

// What a finished match pays each human player, in coins.
struct MatchPayouts {
    std::int64_t WinCoins = 0;
    std::int64_t PlayCoins = 0;
};

// Credits (positive) or charges (negative) one balance with its ledger row, inside the
// caller's transaction. An amount of 0 posts nothing and answers Posted.
LedgerPosting PostToWallet(LedgerStorage& storage, const std::string& accountId,
                           std::string_view currency, std::int64_t amount, LedgerReason reason,
                           std::string operationKey, std::int64_t now);

// PostToWallet for a credit the caller asked for (a claim, a refund): one that would pass
// kLargestBalance is refused with ApiError 409 balance_limit, so that the caller's job
// writes nothing.
LedgerPosting PostWithinLargest(LedgerStorage& storage, const std::string& accountId,
                                std::string_view currency, std::int64_t amount, LedgerReason reason,
                                std::string operationKey, std::int64_t now);

// The sums a new account starts with (operation key kSignupKey).
void GrantStartingWallet(LedgerStorage& storage, const std::string& accountId, std::int64_t coins,
                         std::int64_t gems, std::int64_t now);

// The coins of one player of a finished match (operation key "match:<match id>"), once;
// answers the amount.
std::int64_t PayMatch(LedgerStorage& storage, const std::string& matchId,
                      const std::string& accountId, bool won, const MatchPayouts& payouts,
                      std::int64_t now);

}  // namespace velmora::server
