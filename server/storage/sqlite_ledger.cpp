#include "server/storage/sql_ledger.hpp"
#include "server/storage/sqlite_database.hpp"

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

template <>
LedgerPosting SqlLedger<SqliteDatabase>::PostLedgerEntry(const LedgerEntry& e) {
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

template <>
void SqlLedger<SqliteDatabase>::AuditBalances(std::vector<LedgerProblem>& problems) {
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

}  // namespace velmora::server
