#include <charconv>

#include "server/storage/postgres_connection.hpp"
#include "server/storage/sql_ledger.hpp"

namespace velmora::server {

// The account's row is locked first (FOR UPDATE): postings to one account, from this server
// or another on the same database, take turns, and each statement after the lock sees what
// the one before it committed. So the duplicate check and the balance check are never
// stale; the unique key and the balance's CHECK stand behind them in the database itself.
template <>
LedgerPosting SqlLedger<PostgresConnection>::PostLedgerEntry(const LedgerEntry& e) {
    const bool gems = e.Currency == "gems";
    const std::optional<std::int64_t> held =
        db_.FirstInt(gems ? "SELECT gems FROM accounts WHERE id = ?1 FOR UPDATE"
                          : "SELECT coins FROM accounts WHERE id = ?1 FOR UPDATE",
                     e.AccountId);
    if (db_.FirstInt("SELECT 1 FROM ledger WHERE account_id = ?1 AND currency = ?2"
                     " AND operation_key = ?3",
                     e.AccountId, e.Currency, e.OperationKey)) {
        return LedgerPosting::Duplicate;
    }
    if (!held) return LedgerPosting::Insufficient;
    if (e.Amount < 0 && *held + e.Amount < 0) return LedgerPosting::Insufficient;
    if (e.Amount > 0 && e.Amount > kLargestBalance - *held) return LedgerPosting::AboveLargest;
    db_.Run(gems ? "UPDATE accounts SET gems = gems + ?2 WHERE id = ?1"
                 : "UPDATE accounts SET coins = coins + ?2 WHERE id = ?1",
            e.AccountId, e.Amount);
    db_.Run(
        "INSERT INTO ledger (account_id, currency, amount, reason, operation_key, created_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        e.AccountId, e.Currency, e.Amount, e.Reason, e.OperationKey, e.CreatedAt);
    return LedgerPosting::Posted;
}

// PostgreSQL sums 64-bit integers as numerics, which never overflow: a sum that does not
// fit 64 bits comes back as text that does not parse.
template <>
void SqlLedger<PostgresConnection>::AuditBalances(std::vector<LedgerProblem>& problems) {
    auto rows = db_.Query(
        "SELECT a.id, a.coins, a.gems,"
        " (SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE account_id = a.id"
        "  AND currency = 'coins')::text,"
        " (SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE account_id = a.id"
        "  AND currency = 'gems')::text"
        " FROM accounts a ORDER BY a.id COLLATE \"C\"");
    while (rows.Next()) {
        const std::string id = rows.Text(0);
        const char* names[] = {"coins", "gems"};
        for (int c = 0; c < 2; ++c) {
            const std::string name = names[c];
            const std::int64_t balance = rows.Int(1 + c);
            const std::string sumText = rows.Text(3 + c);
            std::int64_t sum = 0;
            const auto [end, error] =
                std::from_chars(sumText.data(), sumText.data() + sumText.size(), sum);
            if (balance > kLargestBalance) {
                problems.push_back({id, name + " balance " + std::to_string(balance) +
                                            " is above the largest balance " +
                                            std::to_string(kLargestBalance)});
            }
            if (error != std::errc() || end != sumText.data() + sumText.size()) {
                problems.push_back({id, name + " ledger sum overflows 64 bits"});
            } else if (balance != sum) {
                problems.push_back({id, name + " balance " + std::to_string(balance) +
                                            " but ledger sum " + std::to_string(sum)});
            }
        }
    }
}

}  // namespace velmora::server
