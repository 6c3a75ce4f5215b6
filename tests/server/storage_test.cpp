#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>

#include "server/match_results.hpp"
#include "server/secure_random.hpp"
#include "server/sqlite_storage.hpp"

namespace velmora::server {
namespace {

class StorageTest : public ::testing::Test {
  protected:
    StorageTest() {
        std::random_device random;
        file_ = std::filesystem::temp_directory_path() /
                ("velmora-storage-" + std::to_string(random()) + ".sqlite3");
    }
    ~StorageTest() override {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file_.string() + suffix);
        }
    }
    Account NewAccount(const std::string& id, int rating = 1000) {
        Account account;
        account.Id = id;
        account.Username = "name_" + id;
        account.Rating = rating;
        return account;
    }
    std::filesystem::path file_;
};

TEST_F(StorageTest, MigratesOnceAndKeepsDataAcrossOpens) {
    {
        SqliteStorage storage(file_);
        EXPECT_EQ(storage.SchemaVersion(), 4);
        storage.Begin();
        storage.CreateAccount(NewAccount("u1"), "device-1", "{}");
        storage.Commit();
    }
    SqliteStorage reopened(file_);
    EXPECT_EQ(reopened.SchemaVersion(), 4);
    EXPECT_EQ(reopened.FindAccountByDevice("device-1")->Id, "u1");
    EXPECT_FALSE(reopened.FindAccountByDevice("device-2"));
    EXPECT_TRUE(reopened.UsernameTaken("name_u1"));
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
    EXPECT_EQ(sqlite3_exec(db,
                           "UPDATE devices SET device_id = 'device-legacy-1';"
                           "PRAGMA user_version = 2;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    SqliteStorage migrated(file_);
    EXPECT_EQ(migrated.SchemaVersion(), 4);
    ASSERT_TRUE(migrated.FindAccountByDevice("device-legacy-1"));
    EXPECT_EQ(migrated.FindAccountByDevice("device-legacy-1")->Id, "u1");
    EXPECT_FALSE(migrated.FindAccountByDevice(Sha256Hex("device-legacy-1")))
        << "the stored hash is not itself a device id";
}

TEST_F(StorageTest, ReportsAreStoredOnceAndSavepointsUndoOneJob) {
    SqliteStorage storage(file_);
    storage.Begin();
    const PlayerReport report{"u1", "u2", "m1", "chat_abuse", "text"};
    EXPECT_TRUE(storage.InsertReport(report, 1));
    EXPECT_FALSE(storage.InsertReport(report, 2));
    storage.Savepoint();
    storage.CreateAccount(NewAccount("u9"), "device-9", "{}");
    storage.RollbackToSavepoint();
    storage.ReleaseSavepoint();
    storage.Commit();
    EXPECT_FALSE(storage.FindAccount("u9"));
}

TEST_F(StorageTest, MatchResultsUpdateProfilesRatingsAndMissionsTogether) {
    SqliteStorage storage(file_);
    storage.Begin();
    storage.CreateAccount(NewAccount("u1", 1000), "device-1", "{}");
    storage.CreateAccount(NewAccount("u2", 1000), "device-2", "{}");
    storage.SaveMatchState("m1", "{}", 1);
    storage.AppendMoves("m1", 1, {"{\"pawnIndex\":0}", "{\"pawnIndex\":2}"});
    storage.AppendMoves("m1", 3, {"{\"pawnIndex\":1}"});
    MatchResult result;
    result.Reason = "finished";
    result.Ranked = true;
    result.Seats = {SeatResult{"u1", 0, 0, true, false, 3, 4},
                    SeatResult{"u2", 2, 1, false, false, 1, 2}};
    RecordMatchResult(storage, "m1", result, 86400);
    storage.Commit();
    const Account winner = *storage.FindAccount("u1");
    const Account loser = *storage.FindAccount("u2");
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
    const auto missions = storage.Missions("u1", "1970-01-02");
    ASSERT_EQ(missions.size(), 3u);
    EXPECT_EQ(missions[0].Progress, 1);
    EXPECT_EQ(missions[1].Progress, 1);
    EXPECT_EQ(missions[2].Progress, 3);
    EXPECT_EQ(storage.GlobalRank(winner.Rating), 1);
    EXPECT_EQ(storage.GlobalRank(loser.Rating), 2);
}

}  // namespace
}  // namespace velmora::server
