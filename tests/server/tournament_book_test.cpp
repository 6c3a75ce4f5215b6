/*
 * Tests the tournament's stored acts on a SQLite database and its bracket rules in memory. The
 * fixture opens one four-seat tournament in a transaction that lasts for the whole test, and
 * passes a rising counter as the time of each act. The registration cases share that tournament
 * and are undone one by one through a savepoint, while the full run goes from the last
 * registration to the paid champion. The bracket tests need no storage: they check who wins a game
 * and that the text form survives a round trip.
 */
#include "server/tournaments/tournament_book.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "server/common/api_error.hpp"
#include "server/economy/wallet_ledger.hpp"
#include "server/progression/progress_book.hpp"
#include "server/storage/sqlite_storage.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::server {
namespace {

constexpr std::int64_t kCoins = 500, kFee = 100;

// Four seats make two rounds and three games: two in the first round and the final.
TournamentRules FourSeats() {
    TournamentRules rules;
    rules.Title = "Four";
    rules.Capacity = 4;
    rules.EntryCoins = kFee;
    rules.ChampionCoins = 1000;
    rules.ChampionGems = 5;
    return rules;
}

// The stored acts on a real database with six accounts ("u0" … "u5"); "u5" is poor.
class TournamentBookTest : public ::testing::Test {
  protected:
    TournamentBookTest() {
        storage_ = std::make_unique<SqliteStorage>(folder_.Path() / "t.sqlite3");
        // Stays open until the destructor commits; the savepoints of the registration cases nest
        // inside it.
        storage_->Begin();
        for (int i = 0; i < 6; ++i) {
            Account account;
            account.Id = "u" + std::to_string(i);
            account.Username = "name" + std::to_string(i);
            storage_->CreateAccount(account, "device-" + account.Id, "{}");
            // "u5" gets 99 coins, one less than the fee, so it tests the exact limit; the others
            // get 500 and have 400 left after registering.
            GrantStartingWallet(*storage_, account.Id, i == 5 ? kFee - 1 : kCoins, 0, 0);
        }
        // Register and Unregister are given no tournament id, so the acts rely on this one being
        // open.
        tournament::Open(*storage_, rules_, 1);
    }
    ~TournamentBookTest() override {
        // Closes the storage while its folder still exists, since members are destroyed only after
        // this body.
        storage_->Commit();
        storage_.reset();
    }

    // The code of the refusal, or "" when the act went through.
    std::string Act(const std::string& act, const std::string& user) {
        // Only an ApiError counts as a refusal; another exception escapes and fails the test.
        try {
            if (act == "register") {
                tournament::Register(*storage_, rules_, user, user, ++now_);
            } else {
                tournament::Unregister(*storage_, user, ++now_);
            }
            return "";
        } catch (const ApiError& error) {
            return error.Code();
        }
    }
    std::int64_t Coins(const std::string& user) { return storage_->FindAccount(user)->Coins; }
    // Parsed from the stored text, so the result is a snapshot: later acts do not change it and
    // the caller must read again.
    Tournament Newest() { return TournamentFromText(storage_->CurrentTournaments().back()); }

    velmora::testing::TempFolder folder_{"velmora-tournament-book"};
    TournamentRules rules_ = FourSeats();
    std::unique_ptr<SqliteStorage> storage_;
    std::int64_t now_ = 10;
};

TEST_F(TournamentBookTest, RegistrationEdgeCases) {
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Before;  // (act, user)
        std::string Act, User, Refusal;
        std::int64_t CoinsAfter;  // of User
        bool SeatedAfter;         // User holds a seat
    };
    // Takes all four seats, which both leaves "u4" without one and starts the tournament, so that
    // "u0" can no longer leave.
    const std::vector<std::pair<std::string, std::string>> fill = {
        {"register", "u0"}, {"register", "u1"}, {"register", "u2"}, {"register", "u3"}};
    // Refused acts must leave the wallet alone: "u4" keeps 500 coins. Coming back goes 500, 400,
    // 500 and 400 again, so the refund and the second fee both show.
    const Case cases[] = {
        {"first registration pays the fee", {}, "register", "u0", "", kCoins - kFee, true},
        {"registered twice",
         {{"register", "u0"}},
         "register",
         "u0",
         "already_registered",
         kCoins - kFee,
         true},
        {"full", fill, "register", "u4", "tournament_full", kCoins, false},
        {"leaving is refunded", {{"register", "u0"}}, "unregister", "u0", "", kCoins, false},
        {"leaving after the start", fill, "unregister", "u0", "tournament_started", kCoins - kFee,
         true},
        {"leaving without a seat", {}, "unregister", "u0", "not_registered", kCoins, false},
        {"too little for the fee", {}, "register", "u5", "insufficient_funds", kFee - 1, false},
        {"back again pays again",
         {{"register", "u0"}, {"unregister", "u0"}},
         "register",
         "u0",
         "",
         kCoins - kFee,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Lets every case begin with an empty tournament and untouched wallets.
        storage_->Savepoint();
        for (const auto& [act, user] : c.Before) ASSERT_EQ(Act(act, user), "");
        EXPECT_EQ(Act(c.Act, c.User), c.Refusal);
        EXPECT_EQ(Coins(c.User), c.CoinsAfter);
        bool seated = false;
        for (const std::string& state : storage_->CurrentTournaments()) {
            seated = seated || TournamentFromText(state).Entrant(c.User) != nullptr;
        }
        EXPECT_EQ(seated, c.SeatedAfter);
        // Rolling back undoes the writes but leaves the savepoint itself open, so it must also be
        // released before the next case sets its own.
        storage_->RollbackToSavepoint();
        storage_->ReleaseSavepoint();
    }
}

TEST_F(TournamentBookTest, TheLastSeatSeedsTheBracketAndTheRoundsPlayToAChampionPaidOnce) {
    for (const char* user : {"u0", "u1", "u2", "u3"}) ASSERT_EQ(Act("register", user), "");
    Tournament t = Newest();
    ASSERT_EQ(t.Status, kTournamentStarting);
    std::set<int> seeds;
    for (const TournamentEntrant& e : t.Entrants) seeds.insert(e.Seed);
    // A seed given twice would leave fewer than four values in the set. Who gets which seed is
    // left open.
    EXPECT_EQ(seeds, (std::set<int>{1, 2, 3, 4}));

    for (int round = 1; round <= 2; ++round) {
        t = *tournament::StartNextRound(*storage_, t.Id, ++now_);
        EXPECT_EQ(t.Status, kTournamentRunning);
        EXPECT_EQ(t.CurrentRound, round);
        EXPECT_FALSE(tournament::StartNextRound(*storage_, t.Id, ++now_)) << "one start a round";
        for (const TournamentGame& game : std::vector(t.Games)) {
            // In the second round the list still holds the first round's games, which have already
            // ended.
            if (game.Round != round) continue;
            // Player B wins each time, because a game without a usable winner falls to player A; a
            // B win shows that the reported end was used.
            const GameEnd end{.Reason = "finished", .WinnerUserId = game.PlayerB, .Started = true};
            ASSERT_TRUE(tournament::RecordGameEnd(*storage_, game.MatchId, end, ++now_));
            EXPECT_FALSE(tournament::RecordGameEnd(*storage_, game.MatchId, end, ++now_))
                << "a game ends once";
        }
        // The ends were written to storage, not to `t`, so the checks after the loop need this
        // fresh copy to see the final's result.
        t = Newest();
    }
    EXPECT_EQ(t.Status, kTournamentCompleted);
    ASSERT_EQ(t.Games.size(), 3u);
    const TournamentGame& final = t.Games.back();
    EXPECT_EQ(final.Round, 2);
    // The winner of the first game takes side A of the final and the winner of the second takes
    // side B.
    EXPECT_EQ(final.PlayerA, t.Games[0].WinnerUserId);
    EXPECT_EQ(final.PlayerB, t.Games[1].WinnerUserId);
    EXPECT_EQ(t.ChampionUserId, final.PlayerB);
    const Account champion = *storage_->FindAccount(t.ChampionUserId);
    // 500 - 100 + 1000 = 1400 coins. A prize paid again on the repeated report of the final would
    // make it 2400.
    EXPECT_EQ(champion.Coins, kCoins - kFee + 1000);
    EXPECT_EQ(champion.Gems, 5);
    EXPECT_EQ(champion.TournamentWins, 1);
    for (const TournamentEntrant& e : t.Entrants) {
        EXPECT_EQ(progress::ChestsStatus(*storage_, BuiltInProgressionRules(), e.UserId, now_)
                      .tournamentChests,
                  e.UserId == t.ChampionUserId ? 1 : 0);
    }
    EXPECT_TRUE(storage_->AuditLedger().empty());
}

TEST(TournamentBracket, AGameWithoutAWinnerGoesToWhoeverGotFurtherElseTheFirstPlayer) {
    const TournamentGame game{.PlayerA = "a", .PlayerB = "b"};
    struct Case {
        GameEnd End;
        const char* Winner;
    };
    // A named winner counts if they play in the game, even when it never started. Otherwise
    // finished pawns decide: 1 against 2 gives "b", while 2 against 2 is a tie and gives "a". With
    // no pawns reported, or with a winner who is not in the game, the first player goes through.
    const Case cases[] = {
        {{.Reason = "finished", .WinnerUserId = "b", .Started = true}, "b"},
        {{.Reason = "forfeit", .WinnerUserId = "b"}, "b"},
        {{.Reason = "abandoned", .Started = true, .FinishedPawns = {{"a", 1}, {"b", 2}}}, "b"},
        {{.Reason = "abandoned", .Started = true, .FinishedPawns = {{"a", 2}, {"b", 2}}}, "a"},
        {{.Reason = "abandoned"}, "a"},
        {{.Reason = "finished", .WinnerUserId = "stranger", .Started = true}, "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideWinner(game, c.End), c.Winner) << c.End.Reason;
    }
}

TEST(TournamentBracket, TheStoredFormKeepsEverything) {
    Tournament t;
    t.Id = "t_1";
    t.Title = "Cup";
    t.Status = std::string(kTournamentRunning);
    t.Capacity = 4;
    t.Entrants = {{"a", "Ann", 5, 2}, {"b", "Bo", 6, 1}};
    t.Games = {{"g_1", 1, 0, "b", "a", "m_1", std::string(kGameCompleted), "a", "forfeit"}};
    t.Registrations = {{"a", 2}, {"b", 1}};
    const Tournament back = TournamentFromText(TournamentText(t));
    EXPECT_EQ(TournamentText(back), TournamentText(t));
    // A field that TournamentText left out would be missing from both texts, and they would still
    // be equal; reading fields back directly catches that.
    EXPECT_EQ(back.Games[0].Decision, "forfeit");
    EXPECT_EQ(back.Entrants[1].Seed, 1);
}

}  // namespace
}  // namespace velmora::server
