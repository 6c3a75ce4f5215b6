#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "server/config/server_config.hpp"
#include "server/storage/sqlite_migrations.hpp"
#include "tests/server/server_process.hpp"
#include "tests/server/test_server.hpp"

namespace velmora::server::testing {
namespace {

// A connection of the test's own to the server's database, beside the server.
class DirectConnection {
  public:
    explicit DirectConnection(const std::filesystem::path& dataDir) {
        ServerConfig config;
        config.DataDir = dataDir;
        EXPECT_EQ(sqlite3_open(config.DatabasePath().c_str(), &db_), SQLITE_OK);
        sqlite3_busy_timeout(db_, 5000);
    }
    ~DirectConnection() { sqlite3_close(db_); }
    DirectConnection(const DirectConnection&) = delete;
    DirectConnection& operator=(const DirectConnection&) = delete;

    void Exec(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db_);
    }
    int SchemaVersion() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &statement, nullptr);
        sqlite3_step(statement);
        const int version = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        return version;
    }

  private:
    sqlite3* db_ = nullptr;
};

void MakeAccount(const ServerProcess& server, const std::string& device) {
    load::HttpClient http(server.Endpoint());
    AuthenticateDevice(http, device);
}

// While the server runs and another connection holds the write lock with a change that
// would break the audit, the audit reads the last committed state and passes.
TEST(LedgerAudit, ReadsBesideARunningServerAndAHeldWriteLock) {
    ServerProcess server;
    server.Start();
    MakeAccount(server, "device-audit-beside");
    DirectConnection writer(server.DataDir());
    writer.Exec("BEGIN IMMEDIATE; UPDATE accounts SET coins = coins + 1");
    std::string report;
    EXPECT_EQ(server.Audit(report), 0) << report;
    EXPECT_NE(report.find("every balance equals its ledger"), std::string::npos) << report;
    writer.Exec("ROLLBACK");
}

// A database of another schema is refused with the reason and left as it is.
TEST(LedgerAudit, RefusesADatabaseOfAnotherSchemaWithoutMigratingIt) {
    ServerProcess server;
    server.Start();
    MakeAccount(server, "device-audit-schema");
    server.Stop();
    const int latest = LatestSqliteSchema();
    struct Case {
        int Version;
        const char* Says;
    } const cases[] = {
        {latest - 1, "older than this server's"},
        {0, "older than this server's"},
        {latest + 1, "newer than this server's"},
    };
    for (const Case& c : cases) {
        DirectConnection db(server.DataDir());
        db.Exec("PRAGMA user_version = " + std::to_string(c.Version));
        std::string report;
        EXPECT_EQ(server.Audit(report), 1) << report;
        EXPECT_NE(report.find("schema version " + std::to_string(c.Version)), std::string::npos)
            << report;
        EXPECT_NE(report.find(c.Says), std::string::npos) << report;
        EXPECT_EQ(db.SchemaVersion(), c.Version) << "the audit migrated the database";
    }
}

// A purchase whose charge the ledger holds already (its item lost from the inventory, paid
// at an older price) is not charged again: the item comes back at the price paid, and the
// audit balances.
TEST(LedgerAudit, APurchaseWhoseChargeIsPostedAlreadyPaysOnce) {
    ServerProcess server;
    server.Start();
    load::HttpClient http(server.Endpoint());
    const TestUser user = AuthenticateDevice(http, "device-audit-duplicate");
    const std::string body = R"({"itemId":"pawn_ember"})";
    const auto [status, first] = CallRpc(http, user, "store_purchase", body);
    ASSERT_EQ(status, 200) << first.dump();
    nlohmann::json paidWallet = first["wallet"];
    paidWallet["coins"] = paidWallet["coins"].get<int>() + 30;
    DirectConnection(server.DataDir())
        .Exec(
            "DELETE FROM inventory WHERE item_id = 'pawn_ember';"
            " UPDATE ledger SET amount = -120 WHERE operation_key = 'purchase:pawn_ember';"
            " UPDATE accounts SET coins = coins + 30");
    std::string report;
    ASSERT_EQ(server.Audit(report), 1) << report;
    EXPECT_NE(report.find("paid purchase:pawn_ember without owning the item"), std::string::npos)
        << report;

    const auto [again, second] = CallRpc(http, user, "store_purchase", body);
    ASSERT_EQ(again, 200) << second.dump();
    EXPECT_FALSE(second["alreadyOwned"]);
    EXPECT_EQ(second["wallet"], paidWallet) << "charged twice";
    const nlohmann::json& pawns = second["inventory"]["pawns"];
    EXPECT_EQ(std::count(pawns.begin(), pawns.end(), "pawn_ember"), 1) << pawns.dump();
    EXPECT_EQ(server.Audit(report), 0) << report;
    const auto [owned, third] = CallRpc(http, user, "store_purchase", body);
    ASSERT_EQ(owned, 200);
    EXPECT_TRUE(third["alreadyOwned"]);
    EXPECT_EQ(third["wallet"], paidWallet);
}

}  // namespace
}  // namespace velmora::server::testing
