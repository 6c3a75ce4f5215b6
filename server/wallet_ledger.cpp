/*
 * Turns wallet changes into ledger entries, each with a reason and an operation key. All postings
 * pass through PostToWallet, which logs a refusal at the balance limit and returns it;
 * PostWithinLargest turns that refusal into an API error. The signup grant and match payout ignore
 * the result, so a full wallet does not stop them.
 */
#include "server/wallet_ledger.hpp"

#include <spdlog/spdlog.h>

#include "server/api_error.hpp"

namespace velmora::server {

LedgerPosting PostToWallet(Storage& storage, const std::string& accountId,
                           std::string_view currency, std::int64_t amount, std::string reason,
                           std::string operationKey, std::int64_t now) {
    // A zero amount reports Posted without reaching the storage, so no entry or operation key is
    // recorded.
    if (amount == 0) return LedgerPosting::Posted;
    // `reason` and `operationKey` are copied, not moved, because the warning below still needs
    // them.
    const LedgerPosting posting =
        storage.PostLedgerEntry(LedgerEntry{.AccountId = accountId,
                                            .Currency = std::string(currency),
                                            .Amount = amount,
                                            .Reason = reason,
                                            .OperationKey = operationKey,
                                            .CreatedAt = now});
    if (posting == LedgerPosting::AboveLargest) {
        spdlog::warn("event=balance_limit user={} currency={} amount={} reason={} key={}",
                     accountId, currency, amount, reason, operationKey);
    }
    return posting;
}

LedgerPosting PostWithinLargest(Storage& storage, const std::string& accountId,
                                std::string_view currency, std::int64_t amount, std::string reason,
                                std::string operationKey, std::int64_t now) {
    const LedgerPosting posting = PostToWallet(storage, accountId, currency, amount,
                                               std::move(reason), std::move(operationKey), now);
    // Any other result goes back to the caller, who has to look at it.
    if (posting == LedgerPosting::AboveLargest) {
        throw ApiError(409, "balance_limit",
                       "The wallet cannot hold more than " + std::to_string(kLargestBalance) + " " +
                           std::string(currency) + ".");
    }
    return posting;
}

void GrantStartingWallet(Storage& storage, const std::string& accountId, std::int64_t coins,
                         std::int64_t gems, std::int64_t now) {
    PostToWallet(storage, accountId, kCoins, coins, "signup", "signup", now);
    PostToWallet(storage, accountId, kGems, gems, "signup", "signup", now);
}

// The key comes from the match id, so paying the same match again yields the same key. The
// returned amount is what was due, even if the posting was refused.
std::int64_t PayMatch(Storage& storage, const std::string& matchId, const std::string& accountId,
                      bool won, const MatchPayouts& payouts, std::int64_t now) {
    const std::int64_t amount = won ? payouts.WinCoins : payouts.PlayCoins;
    PostToWallet(storage, accountId, kCoins, amount, won ? "match_win" : "match_play",
                 "match:" + matchId, now);
    return amount;
}

}  // namespace velmora::server
