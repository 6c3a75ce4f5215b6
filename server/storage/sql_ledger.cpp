/*
 * Answers ledger lookups, keeps owned and equipped items, and audits the ledger, with the same SQL
 * for SQLite and PostgreSQL. Each backend supplies its own insertion order expression where the
 * two differ.
 */
#include "server/storage/sql_ledger.hpp"

#include "server/storage/ledger_audit_rows.hpp"
#include "server/storage/postgres_connection.hpp"
#include "server/storage/sqlite_database.hpp"

namespace velmora::server {

template <class Db>
std::optional<std::int64_t> SqlLedger<Db>::PostedAmount(const std::string& accountId,
                                                        const std::string& currency,
                                                        const std::string& operationKey) {
    // An empty result means that no such posting exists, which differs from a posting with some
    // amount.
    return db_.FirstInt(
        "SELECT amount FROM ledger WHERE account_id = ?1 AND currency = ?2 AND operation_key = ?3",
        accountId, currency, operationKey);
}

template <class Db>
std::vector<OwnedItem> SqlLedger<Db>::OwnedItems(const std::string& userId) {
    // Items acquired at the same time fall back to the backend's insertion order, so the list
    // stays stable.
    static const std::string sql =
        std::string(
            "SELECT item_id, kind, receipt_id, operation_key, currency, price FROM inventory"
            " WHERE account_id = ?1 ORDER BY acquired_at, ") +
        Db::kInsertionOrder;
    auto rows = db_.Query(sql.c_str(), userId);
    std::vector<OwnedItem> items;
    while (rows.Next()) {
        items.push_back(OwnedItem{rows.Text(0), rows.Text(1), rows.Text(2), rows.Text(3),
                                  rows.Text(4), rows.Int(5)});
    }
    return items;
}

template <class Db>
bool SqlLedger<Db>::InsertOwnedItem(const std::string& userId, const OwnedItem& item,
                                    std::int64_t now) {
    // False means the insert met an existing row, which keeps its first receipt, key and price.
    return db_.Run(
               "INSERT INTO inventory (account_id, item_id, kind, receipt_id, operation_key,"
               " currency, price, acquired_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"
               " ON CONFLICT DO NOTHING",
               userId, item.ItemId, item.Kind, item.ReceiptId, item.OperationKey, item.Currency,
               item.Price, now) > 0;
}

template <class Db>
void SqlLedger<Db>::UpdateEquipped(const std::string& userId, const EquippedItems& e) {
    // All five slots are written together, so to change one the caller must pass the current
    // values of the others.
    db_.Run(
        "UPDATE accounts SET eq_frame = ?2, eq_card = ?3, eq_pawn = ?4, eq_board = ?5,"
        " eq_win_effect = ?6 WHERE id = ?1",
        userId, e.Frame, e.Card, e.Pawn, e.Board, e.WinEffect);
}

template <class Db>
std::vector<LedgerProblem> SqlLedger<Db>::AuditLedger() {
    // Both checks append to one list, so it comes back empty only when neither reports a problem.
    std::vector<LedgerProblem> problems;
    AuditBalances(problems);
    AuditLedgerRows(db_, problems);
    return problems;
}

// A further backend needs its own line here, since the bodies above are not visible to other
// sources.
template class SqlLedger<SqliteDatabase>;
template class SqlLedger<PostgresConnection>;

}  // namespace velmora::server
