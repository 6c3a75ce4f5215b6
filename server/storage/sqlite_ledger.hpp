/*
 * Declares the SQLite storage for wallet postings, owned and equipped items, and the audit that
 * checks balances. Its methods share one connection that the caller provides and keeps.
 */
#pragma once

#include "server/storage/ledger_storage.hpp"
#include "server/storage/sqlite_database.hpp"

namespace velmora::server {

// Reads only in AuditLedger, so the audit runs it on a read-only connection.
class SqliteLedger : public virtual LedgerStorage {
  public:
    explicit SqliteLedger(SqliteDatabase& db) : db_(db) {}

    LedgerPosting PostLedgerEntry(const LedgerEntry& entry) override;
    std::optional<std::int64_t> PostedAmount(const std::string& accountId,
                                             const std::string& currency,
                                             const std::string& operationKey) override;
    std::vector<OwnedItem> OwnedItems(const std::string& userId) override;
    bool InsertOwnedItem(const std::string& userId, const OwnedItem& item,
                         std::int64_t now) override;
    void UpdateEquipped(const std::string& userId, const EquippedItems& equipped) override;
    std::vector<LedgerProblem> AuditLedger() override;

  private:
    // Takes the problem list by reference, so that what it finds can join the findings of other
    // checks.
    void AuditBalances(std::vector<LedgerProblem>& problems);

    // Not owned: must outlive this object, and being a reference it cannot be switched to another
    // connection.
    SqliteDatabase& db_;
};

}  // namespace velmora::server
