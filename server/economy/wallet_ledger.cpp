/*
 * Writes wallet changes as ledger entries through LedgerStorage. PostToWallet is the common path;
 * PostWithinLargest adds an API error for a wallet that would grow too large, while the signup
 * grant and match payouts call PostToWallet directly and so go on after that outcome with just a
 * logged warning.
 */
#include "server/economy/wallet_ledger.hpp"

#include <spdlog/spdlog.h>

#include "server/common/api_error.hpp"

namespace velmora::server {

// The storage decides the outcome, which is returned unchanged.
LedgerPosting PostToWallet(LedgerStorage& storage, const std::string& accountId,
                           std::string_view currency, std::int64_t amount, LedgerReason reason,
                           std::string operationKey, std::int64_t now) {
    // A zero amount writes no entry and still counts as posted, so a payout or starting balance
    // set to 0 needs no special case in callers.
    if (amount == 0) return LedgerPosting::Posted;
    // The key is copied into the entry because the warning below still prints it.
    const LedgerPosting posting =
        storage.PostLedgerEntry(LedgerEntry{.AccountId = accountId,
                                            .Currency = std::string(currency),
                                            .Amount = amount,
                                            .Reason = std::string(LedgerReasonText(reason)),
                                            .OperationKey = operationKey,
                                            .CreatedAt = now});
    if (posting == LedgerPosting::AboveLargest) {
        spdlog::warn("event=balance_limit user={} currency={} amount={} reason={} key={}",
                     accountId, currency, amount, LedgerReasonText(reason), operationKey);
    }
    return posting;
}

LedgerPosting PostWithinLargest(LedgerStorage& storage, const std::string& accountId,
                                std::string_view currency, std::int64_t amount, LedgerReason reason,
                                std::string operationKey, std::int64_t now) {
    const LedgerPosting posting =
        PostToWallet(storage, accountId, currency, amount, reason, std::move(operationKey), now);
    // Only this outcome becomes an error; the others go back to the caller to handle.
    if (posting == LedgerPosting::AboveLargest) {
        throw ApiError(409, "balance_limit",
                       "The wallet cannot hold more than " + std::to_string(kLargestBalance) + " " +
                           std::string(currency) + ".");
    }
    return posting;
}

// Both entries carry the same key and differ in currency and amount.
void GrantStartingWallet(LedgerStorage& storage, const std::string& accountId, std::int64_t coins,
                         std::int64_t gems, std::int64_t now) {
    const std::string key(kSignupKey);
    PostToWallet(storage, accountId, kCoins, coins, LedgerReason::Signup, key, now);
    PostToWallet(storage, accountId, kGems, gems, LedgerReason::Signup, key, now);
}

// Returns the amount chosen for the result, whatever the posting answered.
std::int64_t PayMatch(LedgerStorage& storage, const std::string& matchId,
                      const std::string& accountId, bool won, const MatchPayouts& payouts,
                      std::int64_t now) {
    const std::int64_t amount = won ? payouts.WinCoins : payouts.PlayCoins;
    // The key is built from the match id, so a repeated call for the same match and account
    // carries the same key: match m1 gives "match:m1".
    PostToWallet(storage, accountId, kCoins, amount,
                 won ? LedgerReason::MatchWin : LedgerReason::MatchPlay, "match:" + matchId, now);
    return amount;
}

}  // namespace velmora::server
