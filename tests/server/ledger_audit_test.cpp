#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "server/config/server_config.hpp"
#include "server/storage/sqlite_migrations.hpp"
#include "tests/server/server_process.hpp"
#include "tests/server/test_server.hpp"
#include "tests/support/test_sql.hpp"

namespace velmora::server::testing {
namespace {

bool OnPostgres(const ServerProcess& server) {
    return server.Storage().Backend == StorageBackend::Postgres;
}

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
    velmora::testing::TestSql writer(server.Storage());
    writer.Exec(std::string(OnPostgres(server) ? "BEGIN" : "BEGIN IMMEDIATE") +
                "; UPDATE accounts SET coins = coins + 1");
    std::string report;
    EXPECT_EQ(server.Audit(report), 0) << report;
    EXPECT_NE(report.find("every balance equals its ledger"), std::string::npos) << report;
    writer.Exec("ROLLBACK");
}

// A database of another schema is refused with the reason and left as it is (PostgreSQL's
// schema stamp: PostgresStorageTest).
TEST(LedgerAudit, RefusesADatabaseOfAnotherSchemaWithoutMigratingIt) {
    ServerProcess server;
    if (OnPostgres(server)) GTEST_SKIP() << "the SQLite file's schema stamp";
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
        velmora::testing::TestSql db(server.Storage());
        db.Exec("PRAGMA user_version = " + std::to_string(c.Version));
        std::string report;
        EXPECT_EQ(server.Audit(report), 1) << report;
        EXPECT_NE(report.find("schema version " + std::to_string(c.Version)), std::string::npos)
            << report;
        EXPECT_NE(report.find(c.Says), std::string::npos) << report;
        EXPECT_EQ(db.Int("PRAGMA user_version"), c.Version) << "the audit migrated the database";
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
    velmora::testing::TestSql(server.Storage())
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
