#include "server/storage/postgres_storage.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "server/config/server_config.hpp"
#include "server/economy/ledger_audit.hpp"
#include "server/storage/postgres_connection.hpp"
#include "server/storage/postgres_migrations.hpp"
#include "tests/support/test_postgres.hpp"

namespace velmora::server {
namespace {

TEST(PostgresConnectionString, PasswordsAreMaskedInEveryForm) {
    const struct {
        const char* Url;
        const char* Masked;
    } cases[] = {
        {"postgresql://velmora:s3cret@db.example:5432/velmora",
         "postgresql://velmora:***@db.example:5432/velmora"},
        {"postgres://velmora@db/velmora?password=s3cret&sslmode=require",
         "postgres://velmora@db/velmora?password=***&sslmode=require"},
        {"host=db user=velmora password=s3cret dbname=velmora",
         "host=db user=velmora password=*** dbname=velmora"},
        {"host=db PASSWORD = 'se cret' dbname=velmora", "host=db PASSWORD = *** dbname=velmora"},
        {"host=/run/postgresql dbname=velmora", "host=/run/postgresql dbname=velmora"},
    };
    for (const auto& c : cases) EXPECT_EQ(MaskedConnectionString(c.Url), c.Masked) << c.Url;
}

// Each test on a database of its own on the run's private PostgreSQL.
class PostgresStorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto cluster = velmora::testing::TestPostgresFolder();
        if (!cluster) GTEST_SKIP() << "no private PostgreSQL for this run";
        database_ = std::make_unique<velmora::testing::TestDatabase>(*cluster);
    }
    const std::string& Url() const { return database_->Url(); }
    static Account NewAccount(const std::string& id, std::int64_t coins) {
        Account account;
        account.Id = id;
        account.Username = "name_" + id;
        account.Coins = coins;
        return account;
    }

    std::unique_ptr<velmora::testing::TestDatabase> database_;
};

TEST_F(PostgresStorageTest, TheSchemaIsMigratedOnceAndItsKeysAndBoundsAreTheDatabases) {
    {
        PostgresStorage storage(Url());
        EXPECT_EQ(storage.SchemaVersion(), LatestPostgresSchema());
        storage.Begin();
        storage.CreateAccount(NewAccount("u1", 100), "device-1", "{}");
        storage.Commit();
    }
    PostgresStorage reopened(Url());
    EXPECT_EQ(reopened.SchemaVersion(), LatestPostgresSchema());
    ASSERT_TRUE(reopened.FindAccount("u1"));
    const struct {
        const char* Sql;
        const char* SqlState;
    } refusals[] = {
        {"UPDATE accounts SET coins = -1 WHERE id = 'u1'", "23514"},
        {"UPDATE accounts SET gems = 1000000000001 WHERE id = 'u1'", "23514"},
        {"INSERT INTO ledger (account_id, currency, amount, reason, operation_key, created_at)"
         " VALUES ('u1', 'coins', 5, 'signup', 'signup', 1)",
         "23505"},
        {"INSERT INTO ledger (account_id, currency, amount, reason, operation_key, created_at)"
         " VALUES ('u1', 'stars', 5, 'signup', 'other', 1)",
         "23514"},
        {"INSERT INTO reward_claims (account_id, claim_key, created_at) VALUES ('u1', 'a', 1),"
         " ('u1', 'a', 2)",
         "23505"},
    };
    PostgresConnection& db = reopened.Connection();
    for (const auto& refusal : refusals) {
        try {
            db.Exec(refusal.Sql);
            ADD_FAILURE() << refusal.Sql << " was accepted";
        } catch (const PostgresError& error) {
            EXPECT_EQ(error.SqlState(), refusal.SqlState) << refusal.Sql;
        }
    }
    EXPECT_EQ(reopened.FindAccount("u1")->Coins, 100);
}

// Connections of their own stand for servers sharing the database: every one posts the same
// purchase and makes the same claim at once, in transactions held open beside each other.
TEST_F(PostgresStorageTest, APurchaseAndAClaimRacingOnManyConnectionsHappenOnce) {
    {
        PostgresStorage storage(Url());
        storage.Begin();
        storage.CreateAccount(NewAccount("u1", 1000), "device-1", "{}");
        storage.Commit();
    }
    constexpr int kConnections = 12;
    std::vector<std::unique_ptr<PostgresStorage>> servers;
    for (int i = 0; i < kConnections; ++i)
        servers.push_back(std::make_unique<PostgresStorage>(Url()));
    std::atomic<int> ready{0}, posted{0}, duplicates{0}, claimed{0};
    std::vector<std::thread> threads;
    for (auto& server : servers) {
        threads.emplace_back([&, storage = server.get()] {
            storage->Begin();
            ready.fetch_add(1);
            while (ready.load() < kConnections) std::this_thread::yield();
            const LedgerPosting posting =
                storage->PostLedgerEntry({"u1", "coins", -300, "purchase", "purchase:r1", 2});
            if (posting == LedgerPosting::Posted) {
                posted.fetch_add(1);
                storage->InsertOwnedItem(
                    "u1", {"frame_gold", "frame", "r1", "purchase:r1", "coins", 300}, 2);
            }
            if (posting == LedgerPosting::Duplicate) duplicates.fetch_add(1);
            if (storage->InsertClaim("u1", "daily:1", 2)) claimed.fetch_add(1);
            storage->Commit();
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(posted.load(), 1);
    EXPECT_EQ(duplicates.load(), kConnections - 1);
    EXPECT_EQ(claimed.load(), 1);
    PostgresStorage storage(Url());
    EXPECT_EQ(storage.FindAccount("u1")->Coins, 700);
    EXPECT_TRUE(storage.AuditLedger().empty());
}

TEST_F(PostgresStorageTest, TheAuditReadsThePostgresDatabaseAndNamesWhatIsWrong) {
    ServerConfig config;
    config.StorageBackendName = "postgres";
    config.PostgresUrl = Url();
    {
        PostgresStorage storage(Url());
        storage.Begin();
        storage.CreateAccount(NewAccount("u1", 100), "device-1", "{}");
        storage.CreateAccount(NewAccount("u2", 100), "device-2", "{}");
        storage.Commit();
    }
    std::ostringstream clean;
    EXPECT_EQ(RunLedgerAudit(config, clean), 0);
    EXPECT_EQ(clean.str(), "audit: every balance equals its ledger\n");
    {
        PostgresConnection db(Url());
        db.Exec("UPDATE accounts SET coins = 90 WHERE id = 'u2'");
        db.Exec("UPDATE velmora_schema SET version = version + 1");
    }
    std::ostringstream newer;
    EXPECT_EQ(RunLedgerAudit(config, newer), 1);
    EXPECT_NE(newer.str().find("newer than this server's"), std::string::npos) << newer.str();
    PostgresConnection(Url()).Exec("UPDATE velmora_schema SET version = version - 1");
    std::ostringstream out;
    EXPECT_EQ(RunLedgerAudit(config, out), 1);
    EXPECT_EQ(out.str(), "account u2: coins balance 90 but ledger sum 100\naudit: 1 problem(s)\n");
}

}  // namespace
}  // namespace velmora::server
