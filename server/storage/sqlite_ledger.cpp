#include "server/storage/sqlite_ledger.hpp"

#include "server/storage/ledger_audit_rows.hpp"

namespace velmora::server {
namespace {

// A ledger sum that says so when it leaves 64 bits instead of wrapping.
struct LedgerSum {
    std::int64_t Value = 0;
    bool Overflowed = false;
    void Add(std::int64_t amount) {
        Overflowed = Overflowed || __builtin_add_overflow(Value, amount, &Value);
    }
};

}  // namespace

LedgerPosting SqliteLedger::PostLedgerEntry(const LedgerEntry& e) {
    // The unique key's index answers this alone; the amount would need the row too.
    if (db_.FirstInt("SELECT 1 FROM ledger WHERE account_id = ?1 AND currency = ?2"
                     " AND operation_key = ?3",
                     e.AccountId, e.Currency, e.OperationKey)) {
        return LedgerPosting::Duplicate;
    }
    const bool gems = e.Currency == "gems";
    const std::int64_t held = db_.FirstInt(gems ? "SELECT gems FROM accounts WHERE id = ?1"
                                                : "SELECT coins FROM accounts WHERE id = ?1",
                                           e.AccountId)
                                  .value_or(0);
    // Checked here, not in SQL: SQLite turns an integer sum past 64 bits into a float.
    if (e.Amount < 0 && held + e.Amount < 0) return LedgerPosting::Insufficient;
    if (e.Amount > 0 && e.Amount > kLargestBalance - held) return LedgerPosting::AboveLargest;
    if (db_.Run(gems ? "UPDATE accounts SET gems = gems + ?2 WHERE id = ?1"
                     : "UPDATE accounts SET coins = coins + ?2 WHERE id = ?1",
                e.AccountId, e.Amount) != 1) {
        return LedgerPosting::Insufficient;
    }
    db_.Run(
        "INSERT INTO ledger (account_id, currency, amount, reason, operation_key, created_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        e.AccountId, e.Currency, e.Amount, e.Reason, e.OperationKey, e.CreatedAt);
    return LedgerPosting::Posted;
}

std::optional<std::int64_t> SqliteLedger::PostedAmount(const std::string& accountId,
                                                       const std::string& currency,
                                                       const std::string& operationKey) {
    return db_.FirstInt(
        "SELECT amount FROM ledger WHERE account_id = ?1 AND currency = ?2 AND operation_key = ?3",
        accountId, currency, operationKey);
}

std::vector<OwnedItem> SqliteLedger::OwnedItems(const std::string& userId) {
    auto rows = db_.Query(
        "SELECT item_id, kind, receipt_id, operation_key, currency, price FROM inventory"
        " WHERE account_id = ?1 ORDER BY acquired_at, rowid",
        userId);
    std::vector<OwnedItem> items;
    while (rows.Next()) {
        items.push_back(OwnedItem{rows.Text(0), rows.Text(1), rows.Text(2), rows.Text(3),
                                  rows.Text(4), rows.Int(5)});
    }
    return items;
}

bool SqliteLedger::InsertOwnedItem(const std::string& userId, const OwnedItem& item,
                                   std::int64_t now) {
    return db_.Run(
               "INSERT OR IGNORE INTO inventory (account_id, item_id, kind, receipt_id,"
               " operation_key, currency, price, acquired_at)"
               " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
               userId, item.ItemId, item.Kind, item.ReceiptId, item.OperationKey, item.Currency,
               item.Price, now) > 0;
}

void SqliteLedger::UpdateEquipped(const std::string& userId, const EquippedItems& e) {
    db_.Run(
        "UPDATE accounts SET eq_frame = ?2, eq_card = ?3, eq_pawn = ?4, eq_board = ?5,"
        " eq_win_effect = ?6 WHERE id = ?1",
        userId, e.Frame, e.Card, e.Pawn, e.Board, e.WinEffect);
}

void SqliteLedger::AuditBalances(std::vector<LedgerProblem>& problems) {
    // The sums are taken here rather than by SQL's SUM, which fails the whole query at the
    // first overflow and so could not name the account.
    auto balances = db_.Query(
        "SELECT id, coins, gems, typeof(coins) = 'integer', typeof(gems) = 'integer'"
        " FROM accounts ORDER BY id");
    while (balances.Next()) {
        const std::string id = balances.Text(0);
        LedgerSum sums[2];
        auto rows =
            db_.Query("SELECT currency = 'gems', amount FROM ledger WHERE account_id = ?1", id);
        while (rows.Next()) sums[rows.Int(0)].Add(rows.Int(1));
        const char* names[] = {"coins", "gems"};
        for (int c = 0; c < 2; ++c) {
            const std::string name = names[c];
            const std::int64_t balance = balances.Int(1 + c);
            if (balances.Int(3 + c) == 0) {
                problems.push_back({id, name + " balance is not stored as an integer"});
            } else if (balance > kLargestBalance) {
                problems.push_back({id, name + " balance " + std::to_string(balance) +
                                            " is above the largest balance " +
                                            std::to_string(kLargestBalance)});
            }
            if (sums[c].Overflowed) {
                problems.push_back({id, name + " ledger sum overflows 64 bits"});
            } else if (balance != sums[c].Value) {
                problems.push_back({id, name + " balance " + std::to_string(balance) +
                                            " but ledger sum " + std::to_string(sums[c].Value)});
            }
        }
    }
}

std::vector<LedgerProblem> SqliteLedger::AuditLedger() {
    std::vector<LedgerProblem> problems;
    AuditBalances(problems);
    AuditLedgerRows(db_, problems);
    return problems;
}

}  // namespace velmora::server
