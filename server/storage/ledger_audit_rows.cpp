#include "server/storage/ledger_audit_rows.hpp"

namespace velmora::server {
namespace {

// "'a', 'b'": the stored texts of the reasons with that backing. The texts are our own
// constants of lower-case letters and underscores, never outside input.
std::string ReasonsBackedBy(LedgerBacking backing) {
    std::string list;
    for (const LedgerReasonInfo& reason : LedgerReasons()) {
        if (reason.Backing != backing) continue;
        if (!list.empty()) list += ", ";
        list += '\'';
        list += reason.Text;
        list += '\'';
    }
    return list;
}

}  // namespace

const std::vector<LedgerRowCheck>& LedgerRowChecks() {
    static const std::vector<LedgerRowCheck> checks = {
        {"SELECT i.account_id, i.item_id FROM inventory i WHERE i.price > 0 AND NOT EXISTS"
         " (SELECT 1 FROM ledger l WHERE l.account_id = i.account_id AND l.currency = i.currency"
         "  AND l.operation_key = i.operation_key AND l.amount = -i.price) ORDER BY 1, 2",
         "owns ", " without its payment"},
        {"SELECT l.account_id, l.operation_key FROM ledger l WHERE l.reason IN (" +
             ReasonsBackedBy(LedgerBacking::Item) +
             ") AND NOT EXISTS (SELECT 1 FROM inventory i WHERE i.account_id = l.account_id"
             "  AND i.operation_key = l.operation_key) ORDER BY 1, 2",
         "paid ", " without owning the item"},
        // Every reward paid is one claim: its ledger rows carry the claim's key.
        {"SELECT l.account_id, l.operation_key FROM ledger l WHERE l.reason IN (" +
             ReasonsBackedBy(LedgerBacking::Claim) +
             ") AND NOT EXISTS (SELECT 1 FROM reward_claims c WHERE c.account_id = l.account_id"
             "  AND c.claim_key = l.operation_key) ORDER BY 1, 2",
         "paid the reward ", " without its claim"},
    };
    return checks;
}

}  // namespace velmora::server
