#pragma once

#include "server/storage/ledger_storage.hpp"

namespace velmora::server {

class SqliteDatabase;
class PostgresConnection;

// Both backends' implementation, over their connection `Db` (SqliteDatabase or
// PostgresConnection); a posting and the balances' audit are each backend's own
// (sqlite_ledger.cpp, postgres_ledger.cpp). Reads only in AuditLedger, so the audit runs it
// on a read-only connection or transaction.
template <class Db>
class SqlLedger : public virtual LedgerStorage {
  public:
    explicit SqlLedger(Db& db) : db_(db) {}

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
    void AuditBalances(std::vector<LedgerProblem>& problems);

    Db& db_;
};

template <>
LedgerPosting SqlLedger<SqliteDatabase>::PostLedgerEntry(const LedgerEntry& entry);
template <>
void SqlLedger<SqliteDatabase>::AuditBalances(std::vector<LedgerProblem>& problems);
template <>
LedgerPosting SqlLedger<PostgresConnection>::PostLedgerEntry(const LedgerEntry& entry);
template <>
void SqlLedger<PostgresConnection>::AuditBalances(std::vector<LedgerProblem>& problems);

using SqliteLedger = SqlLedger<SqliteDatabase>;
using PostgresLedger = SqlLedger<PostgresConnection>;

}  // namespace velmora::server
