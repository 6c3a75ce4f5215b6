/*
 * Reads and writes accounts, devices and refresh tokens with one set of SQL for SQLite and
 * PostgreSQL. The account lookups select the same columns and share one helper that turns a row
 * into an Account. Creating an account writes its rows first and then posts its starting sums
 * through the ledger. Refresh tokens are spent by guarded updates, whose changed row counts decide
 * the answer.
 */
#include "server/storage/sql_accounts.hpp"

#include <stdexcept>

#include "server/common/secure_random.hpp"
#include "server/storage/ledger_reason.hpp"
#include "server/storage/postgres_connection.hpp"
#include "server/storage/sqlite_database.hpp"
#include "server/storage/stored_rows.hpp"

namespace velmora::server {

// The SQL must take one parameter and select kAccountColumns, since the row goes to ReadAccountRow
// as it is. No row gives an empty result.
template <class Db>
std::optional<Account> SqlAccounts<Db>::FindAccountWhere(const char* sql, const std::string& key) {
    auto rows = db_.Query(sql, key);
    if (!rows.Next()) return std::nullopt;
    return ReadAccountRow(rows);
}

template <class Db>
std::optional<Account> SqlAccounts<Db>::FindAccount(const std::string& userId) {
    // Being static, the text is built once for each backend and its c_str() stays valid between
    // calls.
    static const std::string sql =
        std::string("SELECT ") + kAccountColumns + " FROM accounts a WHERE a.id = ?1";
    return FindAccountWhere(sql.c_str(), userId);
}

template <class Db>
std::optional<Account> SqlAccounts<Db>::FindAccountByDevice(const std::string& deviceId) {
    static const std::string sql = std::string("SELECT ") + kAccountColumns +
                                   " FROM devices d JOIN accounts a ON a.id = d.user_id"
                                   " WHERE d.device_id = ?1";
    // Devices are stored under the hash of their id, so the lookup must hash exactly as
    // CreateAccount does.
    return FindAccountWhere(sql.c_str(), Sha256Hex(deviceId));
}

template <class Db>
std::optional<Account> SqlAccounts<Db>::FindAccountByUsername(const std::string& username) {
    static const std::string sql =
        std::string("SELECT ") + kAccountColumns + " FROM accounts a WHERE a.username = ?1";
    return FindAccountWhere(sql.c_str(), username);
}

template <class Db>
bool SqlAccounts<Db>::UsernameTaken(const std::string& username) {
    return db_.FirstInt("SELECT 1 FROM accounts WHERE username = ?1", username).has_value();
}

template <class Db>
void SqlAccounts<Db>::CreateAccount(const Account& account, const std::string& deviceId,
                                    const std::string& deviceVars) {
    // Coins and gems are left out of this insert; they are posted to the ledger below.
    db_.Run("INSERT INTO accounts (id, username, rating, created_at) VALUES (?1, ?2, ?3, ?4)",
            account.Id, account.Username, account.Rating, account.CreatedAt);
    db_.Run("INSERT INTO devices (device_id, user_id, vars, created_at) VALUES (?1, ?2, ?3, ?4)",
            Sha256Hex(deviceId), account.Id, deviceVars, account.CreatedAt);
    const std::string reason(LedgerReasonText(LedgerReason::Signup)), key(kSignupKey);
    // Both postings carry the same operation key and differ by currency.
    for (const auto& [currency, amount] :
         {std::pair{"coins", account.Coins}, std::pair{"gems", account.Gems}}) {
        // A starting sum of zero makes no ledger entry.
        if (amount == 0) continue;
        const LedgerPosting posting =
            ledger_.PostLedgerEntry({account.Id, currency, amount, reason, key, account.CreatedAt});
        // The account and device rows are already written at this point, so the caller must roll
        // back its transaction when this throws.
        if (posting != LedgerPosting::Posted) {
            throw std::invalid_argument("the starting " + std::string(currency) + " of " +
                                        account.Id + " cannot be posted");
        }
    }
}

template <class Db>
void SqlAccounts<Db>::UpdateProfile(const Account& account) {
    // Only profile columns are written, so an Account with outdated stats does not overwrite them
    // here.
    db_.Run(
        "UPDATE accounts SET display_name = ?2, avatar_url = ?3, country = ?4, flag = ?5"
        " WHERE id = ?1",
        account.Id, account.DisplayName, account.AvatarUrl, account.Country, account.Flag);
}

template <class Db>
void SqlAccounts<Db>::UpdateStats(const Account& a) {
    // These are whole totals, not increments: the caller must add a match's result to current
    // values before calling.
    db_.Run(
        "UPDATE accounts SET level = ?2, xp = ?3, rating = ?4, matches = ?5, wins = ?6,"
        " losses = ?7, win_streak = ?8, best_win_streak = ?9, captures = ?10,"
        " finished_pawns = ?11 WHERE id = ?1",
        a.Id, a.Level, a.Xp, a.Rating, a.Matches, a.Wins, a.Losses, a.WinStreak, a.BestWinStreak,
        a.Captures, a.FinishedPawns);
}

template <class Db>
std::int64_t SqlAccounts<Db>::GlobalRank(int rating) {
    // Equal ratings share a rank: among 1500, 1400, 1400 and 1300, both 1400s are 2nd and 1300 is
    // 4th.
    return db_.FirstInt("SELECT COUNT(*) FROM accounts WHERE rating > ?1", rating).value_or(0) + 1;
}

// An expired token is refused before storage is asked, so its row is no longer needed.
template <class Db>
void SqlAccounts<Db>::InsertRefreshToken(const RefreshToken& token, std::int64_t now) {
    db_.Run("DELETE FROM refresh_tokens WHERE expires_at <= ?1", now);
    db_.Run("INSERT INTO refresh_tokens (id, chain, user_id, expires_at) VALUES (?1, ?2, ?3, ?4)",
            token.Id, token.Chain, token.UserId, token.ExpiresAt);
}

// On PostgreSQL at READ COMMITTED a second spender waits for the first one's row lock, then
// finds the row spent: each token rotates once, however many servers share the database.
template <class Db>
RefreshSpend SqlAccounts<Db>::SpendRefreshToken(const std::string& tokenId, std::int64_t now) {
    // Test and change are one statement, so no other spender can come between them. A token whose
    // expiry equals now is already expired, as in the DELETE above.
    if (db_.Run("UPDATE refresh_tokens SET state = 'spent'"
                " WHERE id = ?1 AND state = 'live' AND expires_at > ?2",
                tokenId, now) == 1) {
        return RefreshSpend::Rotated;
    }
    // A token presented after it was spent revokes its whole chain, including any live successor.
    // An unknown, expired or already revoked token makes the subquery NULL, which matches no row,
    // and the answer is Unknown.
    const int revoked = db_.Run(
        "UPDATE refresh_tokens SET state = 'revoked'"
        " WHERE chain = (SELECT chain FROM refresh_tokens WHERE id = ?1 AND state = 'spent')",
        tokenId);
    return revoked > 0 ? RefreshSpend::Reused : RefreshSpend::Unknown;
}

// The template bodies are only in this .cpp, so each backend has to be instantiated here to link.
template class SqlAccounts<SqliteDatabase>;
template class SqlAccounts<PostgresConnection>;

}  // namespace velmora::server
