#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/account_storage.hpp"

namespace velmora::server {

// One change of one balance: `Amount` is signed (a charge is negative). The operation key
// names the act (a purchase, a payout, a grant) and is unique per account and currency,
// so an act that is retried posts once. `Reason` is the stored text of a LedgerReason
// (server/storage/ledger_reason.hpp).
struct LedgerEntry {
    std::string AccountId;
    std::string Currency;  // "coins" or "gems"
    std::int64_t Amount = 0;
    std::string Reason;
    std::string OperationKey;
    std::int64_t CreatedAt = 0;
};

// The operation key of a new account's starting sums.
inline constexpr std::string_view kSignupKey = "signup";

// No balance is ever above this, so that sums of balances and of ledger rows stay far from
// the 64-bit limit.
inline constexpr std::int64_t kLargestBalance = 1'000'000'000'000;

enum class LedgerPosting {
    Posted,
    Duplicate,     // the operation key was posted before: nothing changed
    Insufficient,  // the balance would go below zero: nothing changed
    AboveLargest,  // the balance would pass kLargestBalance: nothing changed
};

// An item of the store that an account owns, with what it paid.
struct OwnedItem {
    std::string ItemId;
    std::string Kind;
    std::string ReceiptId;
    std::string OperationKey;
    std::string Currency;
    std::int64_t Price = 0;
};

// A balance that is not the sum of its ledger, or an item whose payment does not match it.
struct LedgerProblem {
    std::string AccountId;
    std::string What;
};

// The wallet's ledger and the store's side of an account: what it owns and has equipped.
class LedgerStorage {
  public:
    virtual ~LedgerStorage() = default;

    // The ledger row and the balance change together, or neither.
    virtual LedgerPosting PostLedgerEntry(const LedgerEntry& entry) = 0;
    // The amount posted under an operation key; nullopt when nothing was.
    virtual std::optional<std::int64_t> PostedAmount(const std::string& accountId,
                                                     const std::string& currency,
                                                     const std::string& operationKey) = 0;
    virtual std::vector<OwnedItem> OwnedItems(const std::string& userId) = 0;
    // False when the account owns the item already.
    virtual bool InsertOwnedItem(const std::string& userId, const OwnedItem& item,
                                 std::int64_t now) = 0;
    virtual void UpdateEquipped(const std::string& userId, const EquippedItems& equipped) = 0;
    // Every balance against the sum of its ledger, every paid item against its ledger row
    // and the other way round, and every reward paid against its claim.
    virtual std::vector<LedgerProblem> AuditLedger() = 0;
};

}  // namespace velmora::server
