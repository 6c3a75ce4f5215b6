/*
 * Runs the friend rules against a SQLite file in a temporary folder and reads the rows back after
 * each change. The fixture creates three accounts and holds one transaction open from its
 * constructor to its destructor. Tests resolve ids or names to accounts through Users, pass them
 * to the rule functions, and look at both directions of a pair with Sides. The last test uses the
 * same storage for the listing, delivery and deletion of notifications.
 */
#include "server/social/friend_rules.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "server/common/api_error.hpp"
#include "server/storage/sqlite_storage.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::server {
namespace {

// The friendship changes on a real database: both sides' rows, and nothing written by a
// refusal.
class FriendRulesTest : public ::testing::Test {
  protected:
    FriendRulesTest() {
        storage_ = std::make_unique<SqliteStorage>(file_);
        storage_->Begin();
        for (const char* id : {"ua", "ub", "uc"}) {
            Account account;
            account.Id = id;
            account.Username = std::string("name_") + id;
            storage_->CreateAccount(account, std::string("device-") + id, "{}");
        }
    }
    // The transaction begun in the constructor is still open here, so it is committed before the
    // storage is closed.
    ~FriendRulesTest() override {
        storage_->Commit();
        storage_.reset();
    }

    // The caller matters because ResolveUsers refuses the caller as a target: when ub acts on ua,
    // "ub" has to be passed, or ua would be refused as its own target.
    std::vector<Account> Users(std::vector<std::string> ids, std::vector<std::string> names = {},
                               const std::string& caller = "ua") {
        return ResolveUsers(*storage_, caller, ids, names);
    }
    // The two sides of a and b: a's state toward b, b's toward a (-1 for no row).
    std::pair<int, int> Sides(const std::string& a, const std::string& b) {
        return {storage_->FriendState(a, b).value_or(-1), storage_->FriendState(b, a).value_or(-1)};
    }
    // Dereferenced without a check, so the id must be one of the three accounts made above.
    Account Caller(const std::string& id) { return *storage_->FindAccount(id); }

    // Declared first, so that the folder outlives the storage in it.
    velmora::testing::TempFolder folder_{"velmora-friends"};
    std::filesystem::path file_ = folder_ / "friends.sqlite3";
    std::unique_ptr<SqliteStorage> storage_;
    // Collects over all calls of a test that pass it; a refusal is therefore checked with an
    // outcome of its own.
    SocialOutcome outcome_;
};

TEST_F(FriendRulesTest, RequestAcceptBlockAndDeleteChangeBothSides) {
    AddFriends(*storage_, Caller("ua"), Users({}, {"name_ub"}), 1, outcome_);
    EXPECT_EQ(Sides("ua", "ub"), std::make_pair(kRequestSent, kRequestReceived));
    ASSERT_EQ(outcome_.Notifications.size(), 1u);
    EXPECT_EQ(outcome_.Notifications[0].UserId, "ub");
    EXPECT_EQ(outcome_.Notifications[0].Subject, kFriendRequestSubject);

    // There is no separate accept call: a request toward someone whose own request is waiting
    // makes both sides friends.
    AddFriends(*storage_, Caller("ub"), Users({"ua"}, {}, "ub"), 2, outcome_);
    EXPECT_EQ(Sides("ua", "ub"), std::make_pair(kFriends, kFriends));

    // Blocking a friend also removes the other side's row, hence -1 for ub toward ua.
    BlockFriends(*storage_, "ua", Users({"ub"}), 3, outcome_);
    EXPECT_EQ(Sides("ua", "ub"), std::make_pair(kBlocked, -1));
    EXPECT_EQ(storage_->Blocks(), (std::vector<std::pair<std::string, std::string>>{{"ua", "ub"}}));

    SocialOutcome refused;
    EXPECT_THROW(AddFriends(*storage_, Caller("ub"), Users({"ua"}, {}, "ub"), 4, refused),
                 ApiError);
    EXPECT_EQ(Sides("ua", "ub"), std::make_pair(kBlocked, -1))
        << "a refused request writes nothing";
    EXPECT_TRUE(refused.Notifications.empty());

    // Now both sides block, so the delete by ua can be seen to remove ua's row alone.
    BlockFriends(*storage_, "ub", Users({"ua"}, {}, "ub"), 5, outcome_);
    DeleteFriends(*storage_, "ua", Users({"ub"}), outcome_);
    EXPECT_EQ(Sides("ua", "ub"), std::make_pair(-1, kBlocked)) << "the other side's block stays";
    DeleteFriends(*storage_, "ub", Users({"ua"}, {}, "ub"), outcome_);
    EXPECT_EQ(Sides("ua", "ub"), std::make_pair(-1, -1));
}

TEST_F(FriendRulesTest, ARefusedBatchWritesNothingForAnyTarget) {
    BlockFriends(*storage_, "uc", Users({"ua"}, {}, "uc"), 1, outcome_);
    SocialOutcome refused;
    // The target that can be added comes first: a batch written target by target would leave a row
    // for ub before uc's block refuses it.
    EXPECT_THROW(AddFriends(*storage_, Caller("ua"), Users({"ub", "uc"}), 2, refused), ApiError);
    EXPECT_EQ(Sides("ua", "ub"), std::make_pair(-1, -1));
    EXPECT_TRUE(refused.Notifications.empty());
}

TEST_F(FriendRulesTest, UnknownUsersAndTheCallerAreRefused) {
    const auto codeOf = [&](std::vector<std::string> ids, std::vector<std::string> names) {
        try {
            Users(std::move(ids), std::move(names));
        } catch (const ApiError& error) {
            return error.Code();
        }
        // Returned when nothing was thrown, so a missing refusal shows up as a plain text
        // mismatch.
        return std::string("accepted");
    };
    EXPECT_EQ(codeOf({"u_nobody"}, {}), "user_not_found");
    EXPECT_EQ(codeOf({}, {"nobody"}), "user_not_found");
    EXPECT_EQ(codeOf({"ua"}, {}), "invalid_argument");
    EXPECT_EQ(codeOf({}, {"name_ua"}), "invalid_argument");
    EXPECT_EQ(Users({"ub"}, {"name_ub"}).size(), 1u) << "one user named twice counts once";
}

TEST_F(FriendRulesTest, NotificationsAreListedNewestFirstAndDeliveredOnce) {
    for (int i = 0; i < 3; ++i) {
        AddNotification(*storage_, outcome_, "ub", 2001, "ROOM_INVITE", "{}", "ua", 10 + i, true);
    }
    AddNotification(*storage_, outcome_, "ub", 2003, "FRIEND_ACCEPTED", "{}", "ua", 20, false);
    // The notification made at 20 is the newest but not persistent, and it is not listed: the page
    // holds those of 12 and 11.
    const auto page = storage_->Notifications("ub", 2, INT64_MAX);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].CreatedAt, 12);
    // Seq of the last row works as an exclusive bound, leaving only the notification of 10.
    EXPECT_EQ(storage_->Notifications("ub", 10, page[1].Seq).size(), 1u);
    // Delivery does include the one that is not persistent: 3 + 1 = 4.
    EXPECT_EQ(storage_->TakeUndelivered("ub").size(), 4u);
    EXPECT_TRUE(storage_->TakeUndelivered("ub").empty());
    EXPECT_EQ(storage_->Notifications("ub", 10, INT64_MAX).size(), 3u)
        << "the one that was not persistent is gone once delivered";
    storage_->DeleteNotifications("ub", {page[0].Id});
    storage_->DeleteNotifications("ua", {page[1].Id});
    EXPECT_EQ(storage_->Notifications("ub", 10, INT64_MAX).size(), 2u)
        << "a user deletes only its own";
}

}  // namespace
}  // namespace velmora::server
