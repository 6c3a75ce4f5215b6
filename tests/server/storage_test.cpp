/*
 * Runs accounts, matches, reports, the ledger and schema migrations against real databases: SQLite
 * files in a temporary folder, and PostgreSQL where the run provides one. The TEST_P tests know
 * only the Storage interface and run once for each backend, while the TEST_F tests use
 * SqliteStorage directly, so that they can edit its file through the raw sqlite3 API between two
 * opens. Writes through a storage stand between Begin and Commit, and reads made before Commit see
 * that transaction's own rows. The migration tests create a database at the current version, turn
 * it back by hand together with its user_version, and let the next open bring it forward again.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "server/common/secure_random.hpp"
#include "server/economy/ledger_audit.hpp"
#include "server/match/match_results.hpp"
#include "server/storage/sqlite_storage.hpp"
#include "server/storage/storage_location.hpp"
#include "tests/support/temp_path.hpp"
#include "tests/support/test_postgres.hpp"

namespace velmora::server {
namespace {

class StorageTest : public ::testing::Test {
  protected:
    // The username is derived from the id, so accounts with different ids do not collide on it:
    // "u1" becomes "name_u1". Coins and gems keep the defaults of Account, so a test that needs a
    // starting sum sets it before CreateAccount.
    Account NewAccount(const std::string& id, int rating = 1000) {
        Account account;
        account.Id = id;
        account.Username = "name_" + id;
        account.Rating = rating;
        return account;
    }
    // Must stay declared before file_: members are initialised in the order of declaration, and
    // file_ is built from this folder.
    velmora::testing::TempFolder folder_{"velmora-storage"};
    std::filesystem::path file_ = folder_ / "storage.sqlite3";
};

// The tests that go through Storage alone, on each backend.
class BackendStorageTest : public StorageTest,
                           public ::testing::WithParamInterface<StorageBackend> {
  protected:
    // SQLite needs nothing beyond the temporary folder. GTEST_SKIP returns from SetUp and keeps
    // the test body from running, so a body that runs with the Postgres parameter has a database
    // in database_.
    void SetUp() override {
        if (GetParam() != StorageBackend::Postgres) return;
        const auto cluster = velmora::testing::TestPostgresFolder();
        if (!cluster) GTEST_SKIP() << "no private PostgreSQL for this run";
        database_.emplace(*cluster);
    }
    // Carries the file path for both backends. The URL is empty unless SetUp made a database, and
    // the check keeps an empty optional from being dereferenced.
    StorageLocation Location() const {
        return {GetParam(), file_, database_ ? database_->Url() : std::string()};
    }
    // The caller owns the storage. Held in a local of the test body, it is destroyed before the
    // fixture's members, so its connection ends while database_ and the folder still exist.
    std::unique_ptr<Storage> Open() const { return OpenStorage(Location()); }

    // Filled by SetUp for Postgres and left empty for SQLite. GoogleTest builds a new fixture
    // object for each test, so no test takes over this member from another.
    std::optional<velmora::testing::TestDatabase> database_;
};

INSTANTIATE_TEST_SUITE_P(Backends, BackendStorageTest,
                         ::testing::Values(StorageBackend::Sqlite, StorageBackend::Postgres),
                         [](const auto& info) {
                             // Becomes the end of the test's name, which must be unique within the
                             // suite and free of punctuation, as in
                             // Backends/BackendStorageTest.AMatchResultRecordedTwicePaysOnce/Sqlite.
                             return info.param == StorageBackend::Sqlite ? "Sqlite" : "Postgres";
                         });

TEST_F(StorageTest, MigratesOnceAndKeepsDataAcrossOpens) {
    {
        // The inner block destroys this storage before the file is opened again, so what is read
        // below comes from the file and not from the first object.
        SqliteStorage storage(file_);
        EXPECT_EQ(storage.SchemaVersion(), 10);
        storage.Begin();
        storage.CreateAccount(NewAccount("u1"), "device-1", "{}");
        storage.Commit();
    }
    SqliteStorage reopened(file_);
    EXPECT_EQ(reopened.SchemaVersion(), 10);
    EXPECT_EQ(reopened.FindAccountByDevice("device-1")->Id, "u1");
    EXPECT_FALSE(reopened.FindAccountByDevice("device-2"));
    EXPECT_TRUE(reopened.UsernameTaken("name_u1"));
}

// A database from before the match history was kept lists the matches that had ended: each
// human seat of a stored result, at the time its row was written; bots and running matches
// are left out.
TEST_F(StorageTest, MatchesEndedBeforeTheHistoryWasKeptEnterIt) {
    // One human and one bot sit in the same result, so the migration has to tell them apart by the
    // "bot" field: u1 gets a history row and bot_1 gets none.
    const std::string result =
        R"({"reason":"finished","seats":[{"userId":"u1","bot":false,"won":true},)"
        R"({"userId":"bot_1","bot":true,"won":false}]})";
    {
        SqliteStorage storage(file_);
        storage.Begin();
        // Saved at 5 and finished at 7. The history must show 7, so a migration that took the time
        // of the first save would fail below.
        storage.SaveMatchState("m_old", "{}", 5);
        storage.FinishMatch("m_old", "finished", result, 7);
        storage.SaveMatchState("m_running", "{}", 8);
        storage.SaveMatchState("m_unreadable", "{}", 8);
        // A stored result that does not parse must be passed over. If it stopped the migration,
        // opening the database would fail and no match would be listed.
        storage.FinishMatch("m_unreadable", "abandoned", "not json", 9);
        storage.Commit();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    // Without the table and with version 9, the file looks as it did one step earlier. The next
    // open has to create played_matches again and fill it from the stored results.
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE played_matches; PRAGMA user_version = 9;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    SqliteStorage migrated(file_);
    EXPECT_EQ(migrated.SchemaVersion(), 10);
    const std::vector<PlayedMatch> played = migrated.PlayedMatches("u1", 0, "", 10);
    // Exactly one row: m_running has no result yet, and m_unreadable has none that could name u1.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].MatchId, "m_old");
    EXPECT_EQ(played[0].EndedAt, 7);
    EXPECT_TRUE(migrated.PlayedMatches("bot_1", 0, "", 10).empty());
}

// A database from before device ids were hashed keeps its devices: the migration
// hashes them, and the plain id still finds its account.
TEST_F(StorageTest, StoredDeviceIdsBecomeHashesAndStillLogIn) {
    {
        SqliteStorage storage(file_);
        storage.Begin();
        storage.CreateAccount(NewAccount("u1"), "device-legacy-1", "{}");
        storage.Commit();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    // Puts the plain id where CreateAccount stored a hash. The UPDATE needs no WHERE because the
    // file holds a single device. Only the version goes back to 2, the tables of later versions
    // stay, so the steps from 2 to 10 run over a schema that already has them.
    EXPECT_EQ(sqlite3_exec(db,
                           "UPDATE devices SET device_id = 'device-legacy-1';"
                           "PRAGMA user_version = 2;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    SqliteStorage migrated(file_);
    EXPECT_EQ(migrated.SchemaVersion(), 10);
    ASSERT_TRUE(migrated.FindAccountByDevice("device-legacy-1"));
    EXPECT_EQ(migrated.FindAccountByDevice("device-legacy-1")->Id, "u1");
    // A lookup hashes what it is given, so passing the digest searches for the digest of a digest.
    // If lookups also compared the raw argument, a copied database row would be enough to log in
    // as u1.
    EXPECT_FALSE(migrated.FindAccountByDevice(Sha256Hex("device-legacy-1")))
        << "the stored hash is not itself a device id";
}

TEST_P(BackendStorageTest, ReportsAreStoredOnceAndSavepointsUndoOneJob) {
    const std::unique_ptr<Storage> opened = Open();
    Storage& storage = *opened;
    storage.Begin();
    const PlayerReport report{"u1", "u2", "m1", "chat_abuse", "text"};
    EXPECT_TRUE(storage.InsertReport(report, 1));
    // The same report at time 2 instead of 1 is still a repeat: the time is no part of what makes
    // two reports equal.
    EXPECT_FALSE(storage.InsertReport(report, 2));
    storage.Savepoint();
    storage.CreateAccount(NewAccount("u9"), "device-9", "{}");
    // Undoes the work since Savepoint, here account u9, and keeps the transaction open. In SQL,
    // rolling back to a savepoint leaves the savepoint itself in place, which is why the release
    // follows before the commit.
    storage.RollbackToSavepoint();
    storage.ReleaseSavepoint();
    storage.Commit();
    EXPECT_FALSE(storage.FindAccount("u9"));
}

TEST_P(BackendStorageTest, MatchResultsUpdateProfilesRatingsAndMissionsTogether) {
    const std::unique_ptr<Storage> opened = Open();
    Storage& storage = *opened;
    storage.Begin();
    storage.CreateAccount(NewAccount("u1", 1000), "device-1", "{}");
    storage.CreateAccount(NewAccount("u2", 1000), "device-2", "{}");
    storage.SaveMatchState("m1", "{}", 1);
    // The number is the position of the batch's first move. Two moves starting at 1 fill positions
    // 1 and 2, so the next batch starts at 3, and MatchMoves returns all three in that order.
    storage.AppendMoves("m1", 1, {"{\"pawnIndex\":0}", "{\"pawnIndex\":2}"});
    storage.AppendMoves("m1", 3, {"{\"pawnIndex\":1}"});
    MatchResult result;
    result.Reason = "finished";
    result.Ranked = true;
    // The last two numbers of a seat are captures and finished pawns: 3 and 4 for u1, 1 and 2 for
    // u2. The profile and mission checks below rest on them.
    result.Seats = {SeatResult{"u1", 0, 0, true, false, 3, 4},
                    SeatResult{"u2", 2, 1, false, false, 1, 2}};
    // 86400 seconds after the epoch is the first second of 1970-01-02, the day whose missions are
    // read further down.
    RecordMatchResult(storage, "m1", result, 86400);
    storage.Commit();
    const Account winner = *storage.FindAccount("u1");
    const Account loser = *storage.FindAccount("u2");
    // The two start level at 1000, and the 16 points u1 gains are the 16 that u2 loses, so the sum
    // stays 2000.
    EXPECT_EQ(winner.Rating, 1016);
    EXPECT_EQ(loser.Rating, 984);
    EXPECT_EQ(winner.Wins, 1);
    EXPECT_EQ(winner.Captures, 3);
    EXPECT_EQ(loser.Losses, 1);
    EXPECT_EQ(loser.FinishedPawns, 2);
    EXPECT_EQ(storage.MatchStatus("m1"), "finished");
    EXPECT_TRUE(storage.ActiveMatches().empty());
    EXPECT_EQ(
        storage.MatchMoves("m1"),
        (std::vector<std::string>{"{\"pawnIndex\":0}", "{\"pawnIndex\":2}", "{\"pawnIndex\":1}"}));
    // Day 1's missions of the shipped rules: home_8, sixes_10, online_2.
    const auto missions = storage.Missions("u1", "1970-01-02");
    ASSERT_EQ(missions.size(), 3u);
    EXPECT_EQ(missions[0].Type, "finishes");
    EXPECT_EQ(missions[0].Progress, 4);
    // The seats above leave out the count of sixes, so the mission about sixes stays at 0 while
    // the other two move.
    EXPECT_EQ(missions[1].Progress, 0);
    EXPECT_EQ(missions[2].Type, "online_matches");
    EXPECT_EQ(missions[2].Progress, 1);
    EXPECT_EQ(storage.GlobalRank(winner.Rating), 1);
    // One account, at 1016, stands above 984, which makes this rank 2.
    EXPECT_EQ(storage.GlobalRank(loser.Rating), 2);
}

// A result stored a second time (a restart that replays the end) moves progression once.
TEST_P(BackendStorageTest, AMatchCountsTowardsProgressionOnce) {
    const std::unique_ptr<Storage> opened = Open();
    Storage& storage = *opened;
    storage.Begin();
    storage.CreateAccount(NewAccount("u1"), "device-1", "{}");
    storage.CreateAccount(NewAccount("u2"), "device-2", "{}");
    // The first instant of the season. The season counters below are filled from a result at this
    // time, so the start itself belongs to the season.
    const std::int64_t inSeason = BuiltInProgressionRules().Season.StartsAt;
    for (int stored = 0; stored < 2; ++stored) {
        MatchResult result;
        result.Reason = "finished";
        // Here the seats have a third count after captures and finished pawns: sixes, 3 for u1 and
        // 1 for u2.
        result.Seats = {SeatResult{"u1", 0, 0, true, false, 2, 4, 3},
                        SeatResult{"u2", 2, 1, false, false, 1, 0, 1}};
        // m1 was not saved as a running match first, and its result is recorded all the same. The
        // second pass must find it already recorded and leave the counters alone.
        RecordMatchResult(storage, "m1", result, inSeason, {},
                          {&BuiltInProgressionRules(), inSeason});
    }
    storage.Commit();
    // Counting both passes would double these: 2 matches, 6 sixes and 100 season points for u1,
    // and 40 points for u2.
    EXPECT_EQ(storage.Counter("u1", "total:matches"), 1);
    EXPECT_EQ(storage.Counter("u1", "total:sixes"), 3);
    EXPECT_EQ(storage.Counter("u1", "season:season_embers:xp"), 50);
    EXPECT_EQ(storage.Counter("u1", "chest:victory_wins"), 1);
    EXPECT_EQ(storage.Counter("u2", "total:wins"), 0);
    EXPECT_EQ(storage.Counter("u2", "total:captures"), 1);
    EXPECT_EQ(storage.Counter("u2", "season:season_embers:xp"), 20);
}

// Each posting changes the balance and writes its row together; a repeated operation
// key, a charge past zero and a credit past the largest balance change nothing.
TEST_P(BackendStorageTest, TheLedgerPostsEachOperationOnceAndKeepsBalancesInBounds) {
    const std::unique_ptr<Storage> opened = Open();
    Storage& storage = *opened;
    storage.Begin();
    storage.CreateAccount(NewAccount("u1"), "device-1", "{}");
    // Coins and Gems are the balances expected after the posting, whether it was accepted or
    // refused.
    struct Case {
        const char* Currency;
        std::int64_t Amount;
        const char* Key;
        LedgerPosting Expected;
        std::int64_t Coins, Gems;
    };
    // The rows share one account and build on each other, so their order matters. A key is used up
    // per currency: "signup" posts once for coins and once for gems. A refused posting does not
    // use up its key: "purchase:a" fails at -101 against 100 coins, then posts at -100 and leaves
    // 0. INT64_MAX on top of kLargestBalance would overflow 64 bits, so the bound has to be
    // checked without first making that sum.
    const Case cases[] = {
        {"coins", 100, "signup", LedgerPosting::Posted, 100, 0},
        {"gems", 5, "signup", LedgerPosting::Posted, 100, 5},
        {"coins", 100, "signup", LedgerPosting::Duplicate, 100, 5},
        {"coins", -101, "purchase:a", LedgerPosting::Insufficient, 100, 5},
        {"coins", -100, "purchase:a", LedgerPosting::Posted, 0, 5},
        {"gems", -6, "purchase:b", LedgerPosting::Insufficient, 0, 5},
        {"gems", -5, "purchase:b", LedgerPosting::Posted, 0, 0},
        {"coins", kLargestBalance, "grant:a", LedgerPosting::Posted, kLargestBalance, 0},
        {"coins", 1, "grant:b", LedgerPosting::AboveLargest, kLargestBalance, 0},
        {"coins", INT64_MAX, "grant:c", LedgerPosting::AboveLargest, kLargestBalance, 0},
        {"gems", INT64_MAX, "grant:c", LedgerPosting::AboveLargest, kLargestBalance, 0},
        {"coins", -120, "purchase:c", LedgerPosting::Posted, kLargestBalance - 120, 0},
        {"coins", 120, "grant:b", LedgerPosting::Posted, kLargestBalance, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storage.PostLedgerEntry({"u1", c.Currency, c.Amount, "test", c.Key, 1}),
                  c.Expected)
            << c.Currency << " " << c.Amount << " " << c.Key;
        const Account account = *storage.FindAccount("u1");
        EXPECT_EQ(account.Coins, c.Coins) << c.Key;
        EXPECT_EQ(account.Gems, c.Gems) << c.Key;
    }
    // Refused and repeated postings must have left no rows either, or the ledger sums would differ
    // from the balances.
    EXPECT_TRUE(storage.AuditLedger().empty());
    storage.Commit();
}

// A new account's starting sums are ledger rows like every other credit.
TEST_P(BackendStorageTest, ANewAccountsStartingSumsAreItsSignupRows) {
    const std::unique_ptr<Storage> opened = Open();
    Storage& storage = *opened;
    storage.Begin();
    Account funded = NewAccount("u1");
    funded.Coins = 500;
    funded.Gems = 10;
    // CreateAccount posts the starting sums itself, under the key "signup" and once per currency.
    // No test code posts them.
    storage.CreateAccount(funded, "device-1", "{}");
    storage.CreateAccount(NewAccount("u2"), "device-2", "{}");
    const Account stored = *storage.FindAccount("u1");
    EXPECT_EQ(stored.Coins, 500);
    EXPECT_EQ(stored.Gems, 10);
    EXPECT_EQ(storage.PostedAmount("u1", "coins", "signup"), 500);
    EXPECT_EQ(storage.PostedAmount("u1", "gems", "signup"), 10);
    EXPECT_FALSE(storage.PostedAmount("u2", "coins", "signup")) << "a sum of 0 posts no row";
    EXPECT_TRUE(storage.AuditLedger().empty());
    storage.Commit();
}

// Rows of every reason as servers have stored them: a reward needs its claim and a purchase
// its item; no other reason needs anything beside its row.
TEST_F(StorageTest, TheAuditAsksOfEachStoredReasonWhatItNeeds) {
    {
        SqliteStorage storage(file_);
        storage.Begin();
        storage.CreateAccount(NewAccount("u1"), "device-1", "{}");
        storage.Commit();
    }
    // Each reason gets one row of 1 coin under the key "k_" plus the reason, so the audit's text
    // shows which row it objects to.
    const struct {
        const char* Reason;
        const char* Problem;  // "" when the row alone is sound
    } cases[] = {
        {"signup", ""},
        {"opening_balance", ""},
        {"match_win", ""},
        {"match_play", ""},
        {"purchase", "paid k_purchase without owning the item"},
        {"daily_login", "paid the reward k_daily_login without its claim"},
        {"mission", "paid the reward k_mission without its claim"},
        {"season_reward", "paid the reward k_season_reward without its claim"},
        {"chest", "paid the reward k_chest without its claim"},
        {"achievement", "paid the reward k_achievement without its claim"},
        {"tournament_entry", ""},
        {"tournament_refund", ""},
        {"tournament_prize", ""},
    };
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    std::set<std::string> expected;
    for (const auto& c : cases) {
        const std::string insert =
            std::string(
                "INSERT INTO ledger (account_id, currency, amount, reason, operation_key,"
                " created_at) VALUES ('u1', 'coins', 1, '") +
            c.Reason + "', 'k_" + c.Reason + "', 1)";
        ASSERT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        if (*c.Problem) expected.insert(c.Problem);
    }
    // Thirteen rows of 1 coin need a balance of 13. Without this update the audit would also
    // report that the balance and the ledger sum differ, and the sets below would not match.
    const std::string balance = "UPDATE accounts SET coins = " + std::to_string(std::size(cases));
    ASSERT_EQ(sqlite3_exec(db, balance.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    SqliteStorage storage(file_);
    // Sets make the order of the audit's findings irrelevant. Comparing them whole catches a
    // missing problem as well as one that was not expected.
    std::set<std::string> found;
    for (const LedgerProblem& problem : storage.AuditLedger()) {
        EXPECT_EQ(problem.AccountId, "u1");
        found.insert(problem.What);
    }
    EXPECT_EQ(found, expected);
}

// A statement that fails is ready for its next run, in the same transaction.
TEST_P(BackendStorageTest, AFailedStatementLeavesItsConnectionUsable) {
    const std::unique_ptr<Storage> opened = Open();
    Storage& storage = *opened;
    storage.Begin();
    storage.CreateAccount(NewAccount("u1"), "device-1", "{}");
    // PostgreSQL refuses further statements in a transaction after an error until it is rolled
    // back, so the failing call needs a savepoint in front of it. Without one, the later
    // CreateAccount would fail on that backend.
    storage.Savepoint();
    EXPECT_THROW(storage.CreateAccount(NewAccount("u1"), "device-2", "{}"), std::runtime_error);
    storage.RollbackToSavepoint();
    storage.ReleaseSavepoint();
    // Uses device-2 again, which the failed call had been given. This works only if that call left
    // no device row behind and its statements can run a second time.
    storage.CreateAccount(NewAccount("u2"), "device-2", "{}");
    storage.Commit();
    EXPECT_EQ(storage.FindAccountByDevice("device-2")->Id, "u2");
    EXPECT_EQ(storage.FindAccountByDevice("device-1")->Id, "u1");
}

// Rows written by hand (or by a server before the bounds) whose sums leave 64 bits: the
// audit names the accounts and goes on instead of failing.
TEST_F(StorageTest, TheAuditNamesAnAccountWhoseSumsOverflow) {
    // RunLedgerAudit is given only the data directory, so the file must have the name the audit
    // looks for there. The fixture's file_ has another name.
    const std::filesystem::path file = folder_ / "velmora.sqlite3";
    {
        SqliteStorage storage(file);
        storage.Begin();
        for (const char* id : {"u1", "u2", "u3"}) {
            storage.CreateAccount(NewAccount(id), std::string("device-") + id, "{}");
        }
        storage.Commit();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The two rows of u1 add up to 50 more than a signed 64-bit integer holds. For u2, SQLite
    // turns an integer addition that overflows into a floating-point value, so the column no
    // longer holds an integer. The gems of u3 are 1 above the largest balance and have no ledger
    // row.
    ASSERT_EQ(
        sqlite3_exec(db,
                     "INSERT INTO ledger (account_id, currency, amount, reason, operation_key,"
                     " created_at) VALUES ('u1', 'coins', 9223372036854775807, 'signup', 'a',"
                     " 1), ('u1', 'coins', 50, 'mission', 'b', 1);"
                     " UPDATE accounts SET coins = 9223372036854775807 + 50 WHERE id = 'u2';"
                     " UPDATE accounts SET gems = 1000000000001 WHERE id = 'u3';",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    std::ostringstream out;
    ServerConfig config;
    config.DataDir = folder_.Path();
    // The audit returns 1 when it finds problems. It must get through all three accounts, so the
    // overflow of u1 may not end the run.
    EXPECT_EQ(RunLedgerAudit(config, out), 1);
    const std::string report = out.str();
    // Each line is searched for on its own, so order and further findings do not matter. Account
    // u3 appears twice because one balance can break two rules: it is too large, and it differs
    // from its ledger sum of 0.
    for (const char* line : {
             "account u1: coins ledger sum overflows 64 bits\n",
             "account u2: coins balance is not stored as an integer\n",
             "account u3: gems balance 1000000000001 is above the largest balance 1000000000000\n",
             "account u3: gems balance 1000000000001 but ledger sum 0\n",
         }) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "in\n" << report;
    }
}

TEST_P(BackendStorageTest, AMatchResultRecordedTwicePaysOnce) {
    const std::unique_ptr<Storage> opened = Open();
    Storage& storage = *opened;
    storage.Begin();
    storage.CreateAccount(NewAccount("u1"), "device-1", "{}");
    storage.CreateAccount(NewAccount("u2"), "device-2", "{}");
    MatchResult result;
    result.Reason = "finished";
    result.Seats = {SeatResult{"u1", 0, 0, true, false, 0, 4},
                    SeatResult{"u2", 2, 1, false, false, 0, 0}};
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The winner is paid 50 and the other seat 15. Paying on both passes would give 100 and
        // 30.
        RecordMatchResult(storage, "m1", result, 1, MatchPayouts{50, 15});
    }
    storage.Commit();
    EXPECT_EQ(storage.FindAccount("u1")->Coins, 50);
    EXPECT_EQ(storage.FindAccount("u2")->Coins, 15);
    EXPECT_TRUE(storage.AuditLedger().empty());
}

// Balances from before the ledger enter it as opening balances.
TEST_F(StorageTest, BalancesOlderThanTheLedgerBecomeItsOpeningRows) {
    {
        SqliteStorage storage(file_);
        storage.Begin();
        Account rich = NewAccount("u1");
        // Stored as signup rows at first. Dropping the ledger below removes those rows and leaves
        // 700 coins and 3 gems that nothing accounts for.
        rich.Coins = 700;
        rich.Gems = 3;
        storage.CreateAccount(rich, "device-1", "{}");
        storage.Commit();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    // Returns the schema to version 3 but leaves the balances in accounts, which is all the
    // migration has to build the opening rows from.
    ASSERT_EQ(sqlite3_exec(db,
                           "DROP TRIGGER wallet_never_negative; DROP TABLE inventory;"
                           " DROP TABLE ledger; PRAGMA user_version=3",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    SqliteStorage migrated(file_);
    EXPECT_EQ(migrated.SchemaVersion(), 10);
    // An empty audit needs opening rows of exactly 700 coins and 3 gems, because the audit
    // compares each balance with its ledger sum.
    EXPECT_TRUE(migrated.AuditLedger().empty());
    migrated.Begin();
    // Spends all 3 gems, down to exactly 0, which shows that a migrated balance can be used like
    // any other.
    EXPECT_EQ(migrated.PostLedgerEntry({"u1", "gems", -3, "purchase", "purchase:x", 2}),
              LedgerPosting::Posted);
    migrated.Commit();
}

}  // namespace
}  // namespace velmora::server
