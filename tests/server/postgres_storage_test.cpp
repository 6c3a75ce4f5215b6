#include "server/storage/postgres_storage.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "server/app/storage_migration.hpp"
#include "server/config/server_config.hpp"
#include "server/economy/ledger_audit.hpp"
#include "server/storage/postgres_connection.hpp"
#include "server/storage/postgres_migrations.hpp"
#include "server/storage/sqlite_storage.hpp"
#include "tests/support/temp_path.hpp"
#include "tests/support/test_postgres.hpp"
#include "tests/support/test_sql.hpp"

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

// A row in every table of the SQLite schema, copied whole; a second copy changes nothing,
// and the copied database goes on where the first left off.
TEST_F(PostgresStorageTest, MigrateStorageCopiesEveryRowOnceAndAuditsTheCopy) {
    velmora::testing::TempFolder folder("velmora-migrate");
    ServerConfig from;
    from.DataDir = folder.Path();
    {
        SqliteStorage source(from.DatabasePath());
        source.Begin();
        source.CreateAccount(NewAccount("u1", 500), "device-1", "{}");
        source.CreateAccount(NewAccount("u2", 0), "device-2", "{}");
        source.PostLedgerEntry({"u1", "coins", -120, "purchase", "purchase:pawn_ember", 2});
        source.InsertOwnedItem(
            "u1", {"pawn_ember", "pawn", "r1", "purchase:pawn_ember", "coins", 120}, 2);
        source.InsertMissions("u1", "2026-12-01",
                              {{"2026-12-01:play_3", "play", 3, 3, 100, false},
                               {"2026-12-01:win_1", "win", 1, 0, 50, false}});
        source.InsertClaim("u1", "login:2026-12-01", 3);
        source.PostLedgerEntry({"u1", "coins", 50, "daily_login", "login:2026-12-01", 3});
        source.AddToCounter("u1", "total:matches", 4);
        source.MarkMatchCounted("m1", "u1");
        source.SaveMatchState("m1", "{}", 4);
        source.AppendMoves("m1", 1, {"{\"a\":1}", "{\"a\":2}"});
        source.FinishMatch("m1", "finished", "{\"winner\":\"u1\"}", 5);
        source.AddPlayedMatch("u1", "m1", 5);
        source.SaveMatchState("m2", "{}", 5);
        source.AppendMatchEntry(7, "m2", "{}", 1, {"{\"b\":1}"});
        source.AddPairMatch("u1", "u2", 20000, "m1");
        source.SaveTournament("t1", "registration", "{\"id\":\"t1\"}", 6);
        source.LinkTournamentMatch("m1", "t1");
        source.SetFriendState("u1", "u2", 0, 6);
        StoredNotification note{0, "n1", "u2", 1, "subject", "{}", "u1", 6, true};
        source.InsertNotification(note, false);
        source.UpsertPushToken({"u1", "token", "android", "1.0", "en"}, 6);
        source.InsertReport({"u2", "u1", "m1", "chat_abuse", "text"}, 7);
        source.SetChatMute("u1", 100, 7);
        source.InsertVoiceTicket({"hash", "u1", "m1", "team", 100});
        source.InsertRefreshToken({"rt1", "chain1", "u1", 100}, 7);
        source.Commit();
    }
    const std::string to = "postgres:" + Url();
    std::ostringstream first, errors;
    ASSERT_EQ(RunStorageMigration("sqlite:" + folder.Path().string(), to, first, errors), 0)
        << first.str() << errors.str();
    EXPECT_EQ(first.str().find(" 0 copied"), std::string::npos) << first.str();
    EXPECT_NE(first.str().find("audit: every balance equals its ledger"), std::string::npos);

    velmora::testing::TestSql sqlite(from.StorageAt());
    velmora::testing::TestSql postgres(StorageLocation{StorageBackend::Postgres, {}, Url()});
    for (const char* table : {"accounts",        "devices",           "daily_missions",
                              "reports",         "push_tokens",       "voice_tickets",
                              "matches",         "match_moves",       "refresh_tokens",
                              "ledger",          "inventory",         "friendships",
                              "notifications",   "progress_counters", "reward_claims",
                              "counted_matches", "tournaments",       "tournament_matches",
                              "pair_matches",    "chat_mutes",        "match_journal",
                              "played_matches"}) {
        const std::string count = std::string("SELECT COUNT(*) FROM ") + table;
        EXPECT_GT(sqlite.Int(count), 0) << table;
        EXPECT_EQ(postgres.Int(count), sqlite.Int(count)) << table;
    }

    std::ostringstream second;
    ASSERT_EQ(RunStorageMigration("sqlite:" + folder.Path().string(), to, second, errors), 0);
    std::istringstream lines(second.str());
    for (std::string line; std::getline(lines, line) && line.rfind("audit:", 0) != 0;) {
        EXPECT_NE(line.find(" 0 copied"), std::string::npos) << line;
    }

    PostgresStorage copy(Url());
    EXPECT_EQ(copy.FindAccountByDevice("device-1")->Coins, 430);
    EXPECT_EQ(copy.OwnedItems("u1").size(), 1u);
    const auto missions = copy.Missions("u1", "2026-12-01");
    ASSERT_EQ(missions.size(), 2u);
    EXPECT_EQ(missions[0].Id, "2026-12-01:play_3") << "the missions keep their order";
    EXPECT_EQ(copy.MatchMoves("m1").size(), 2u);
    EXPECT_EQ(copy.MatchStatus("m2"), "active");
    EXPECT_EQ(copy.SpendRefreshToken("rt1", 8), RefreshSpend::Rotated);
    StoredNotification later{0, "n2", "u2", 1, "subject", "{}", "u1", 8, true};
    copy.InsertNotification(later, false);
    EXPECT_GT(later.Seq, copy.Notifications("u2", 10, INT64_MAX).back().Seq)
        << "the generated keys go on after the copied ones";
}

}  // namespace
}  // namespace velmora::server
