/*
 * Declares one account storage class, templated on the connection type, for both SQLite and
 * PostgreSQL. It holds only references to the connection and the ledger, and its method bodies are
 * instantiated in sql_accounts.cpp.
 */
#pragma once

#include "server/storage/account_storage.hpp"
#include "server/storage/ledger_storage.hpp"

namespace velmora::server {

// Forward declarations are enough, because the class only refers to its connection here.
class SqliteDatabase;
class PostgresConnection;

// Both backends' implementation, over their connection `Db` (SqliteDatabase or
// PostgresConnection), in SQL that both read alike.
template <class Db>
class SqlAccounts : public virtual AccountStorage {
  public:
    // A new account's starting sums go through `ledger`.
    SqlAccounts(Db& db, LedgerStorage& ledger) : db_(db), ledger_(ledger) {}

    std::optional<Account> FindAccount(const std::string& userId) override;
    std::optional<Account> FindAccountByDevice(const std::string& deviceId) override;
    bool UsernameTaken(const std::string& username) override;
    std::optional<Account> FindAccountByUsername(const std::string& username) override;
    void CreateAccount(const Account& account, const std::string& deviceId,
                       const std::string& deviceVars) override;
    void UpdateProfile(const Account& account) override;
    void UpdateStats(const Account& account) override;
    std::int64_t GlobalRank(int rating) override;

    void InsertRefreshToken(const RefreshToken& token, std::int64_t now) override;
    RefreshSpend SpendRefreshToken(const std::string& tokenId, std::int64_t now) override;

  private:
    // Shared by the lookups by id, device and username; `key` is bound as the statement's only
    // parameter.
    std::optional<Account> FindAccountWhere(const char* sql, const std::string& key);

    Db& db_;
    // In PostgresStorage this is the same object, seen through its ledger base. The constructor
    // only stores the reference.
    LedgerStorage& ledger_;
};

using SqliteAccounts = SqlAccounts<SqliteDatabase>;
using PostgresAccounts = SqlAccounts<PostgresConnection>;

}  // namespace velmora::server
