#include "server/wallet_ledger.hpp"

namespace velmora::server {

LedgerPosting PostToWallet(Storage& storage, const std::string& accountId,
                           std::string_view currency, std::int64_t amount, std::string reason,
                           std::string operationKey, std::int64_t now) {
    if (amount == 0) return LedgerPosting::Posted;
    return storage.PostLedgerEntry(LedgerEntry{.AccountId = accountId,
                                               .Currency = std::string(currency),
                                               .Amount = amount,
                                               .Reason = std::move(reason),
                                               .OperationKey = std::move(operationKey),
                                               .CreatedAt = now});
}

void GrantStartingWallet(Storage& storage, const std::string& accountId, std::int64_t coins,
                         std::int64_t gems, std::int64_t now) {
    PostToWallet(storage, accountId, kCoins, coins, "signup", "signup", now);
    PostToWallet(storage, accountId, kGems, gems, "signup", "signup", now);
}

std::int64_t PayMatch(Storage& storage, const std::string& matchId, const std::string& accountId,
                      bool won, const MatchPayouts& payouts, std::int64_t now) {
    const std::int64_t amount = won ? payouts.WinCoins : payouts.PlayCoins;
    PostToWallet(storage, accountId, kCoins, amount, won ? "match_win" : "match_play",
                 "match:" + matchId, now);
    return amount;
}

}  // namespace velmora::server
