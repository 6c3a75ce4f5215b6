/*
 * Plays whole matches in process, stores them in a temporary SQLite file and reads them back as
 * history pages and replays. PlayAndRecord builds an AuthoritativeMatch with TwoSeats as its event
 * sink, plays some cards, ends the match by a surrender and records the result. The tests then
 * query MatchHistoryPage and MatchReplayFor. What TwoSeats saw during play is the reference that a
 * rebuilt replay is compared with.
 */
#include "server/match/match_history.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "protocol/card_sequence/match_turn_replay.hpp"
#include "protocol/card_sequence/stored_match_check.hpp"
#include "server/common/api_error.hpp"
#include "server/match/authoritative_match.hpp"
#include "server/match/match_results.hpp"
#include "server/storage/sqlite_storage.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::server {
namespace {

using networking::CardCheckResult;
using nlohmann::json;

// Both seats played from here, each with its first legal pawn; keeps the moves as sent, the
// result, and the pawns the live match had after every card (and its move).
class TwoSeats : public MatchEvents {
  public:
    // Called by the match while it handles a message, which is how Play learns, right after its
    // draw, whether there is a pawn to move.
    void Deliver(const AuthoritativeMatch& match, const std::vector<std::string>&, OpCode opCode,
                 const std::string& body, const std::string*) override {
        if (opCode == OpCode::CardResult) {
            const auto card = networking::ParseBody<networking::CardResultMessage>(body);
            // -1 stands for a card that no pawn can use; Play then sends no move.
            pawnToMove = card.legalPawns.empty() ? -1 : card.legalPawns[0];
            livePawns.push_back(match.State().Pawns);
        } else if (opCode == OpCode::MoveApplied) {
            moves.push_back(body);
            // Overwrites the entry of the card just drawn instead of adding one, so livePawns
            // keeps one entry per card, with the move included. It relies on a card having been
            // delivered before the move.
            livePawns.back() = match.State().Pawns;
        }
    }
    // Stores nothing: PlayAndRecord writes the moves and the state itself.
    void Persist(const AuthoritativeMatch&, const std::string*) override {}
    // Keeps a copy, because the result is recorded only after the surrender has been handled.
    void Ended(const AuthoritativeMatch&, MatchResult& ended) override { result = ended; }
    void GaveUp(const AuthoritativeMatch&, MatchResult&, const std::string&) override {}

    void Play(AuthoritativeMatch& match, const std::vector<std::string>& users, int cards) {
        // The step limit, 80 for 4 cards, ends the loop if the match stops dealing. The card count
        // is checked only between steps, so a step in which both seats draw can go past `cards`.
        for (int step = 0; step < 20 * cards && static_cast<int>(livePawns.size()) < cards;
             ++step) {
            for (const std::string& user : users) {
                // Cleared before each draw: if the draw brings no card, the pawn of an earlier
                // card must not be moved again.
                pawnToMove = -1;
                match.HandleMessage(user, ToWire(OpCode::Draw), "{}");
                if (pawnToMove >= 0) {
                    match.HandleMessage(user, ToWire(OpCode::Move),
                                        json{{"pawnIndex", pawnToMove}}.dump());
                }
            }
            // No message is sent for a server bot's seat; the match has to play it by itself.
            match.Tick();
        }
    }

    std::vector<std::string> moves;
    std::optional<MatchResult> result;
    // Entry 0 is the board after card 1.
    std::vector<std::vector<core::PawnState>> livePawns;
    int pawnToMove = -1;
};

class MatchHistoryTest : public ::testing::Test {
  protected:
    MatchHistoryTest() : storage_(folder_ / "history.sqlite3") {
        for (const char* id : {"p0", "p1", "p9"}) {
            Account account;
            account.Id = id;
            account.Username = std::string("user_") + id;
            storage_.CreateAccount(account, id, "{}");
        }
    }

    // A match of `seats` played for `cards` cards, the last seat giving up, stored and
    // recorded as ended at `endedAt`; a seat named "bot" is a server bot.
    TwoSeats PlayAndRecord(const std::string& id, std::vector<SeatAssignment> seats, bool ranked,
                           int cards, std::int64_t endedAt) {
        TwoSeats events;
        AuthoritativeMatch match(id, "one_vs_one", ranked, MatchSettings{}, seats, events);
        std::vector<std::string> humans;
        for (const SeatAssignment& seat : seats) {
            // A server bot neither joins nor sends messages; its seat is filled from the start.
            if (seat.ServerBot) continue;
            match.Join(seat.UserId, seat.Username, seat.DisplayName, "5eed");
            match.Welcome(seat.UserId, false);
            humans.push_back(seat.UserId);
        }
        events.Play(match, humans, cards);
        storage_.AppendMoves(id, 0, events.moves);
        storage_.SaveMatchState(id, match.Serialize(), endedAt - 1);
        // A bot cannot be told to surrender, so against one the first seat gives up instead. That
        // is why the rows of p0 against "Bot 1" read "lost".
        if (!seats.back().ServerBot) {
            match.HandleMessage(seats.back().UserId, ToWire(OpCode::Surrender), "{}");
        } else {
            match.HandleMessage(seats.front().UserId, ToWire(OpCode::Surrender), "{}");
        }
        // Saved a second time because the surrender has changed the state: the record must be that
        // of the ended match.
        storage_.SaveMatchState(id, match.Serialize(), endedAt - 1);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the
        // next line therefore checks again before it dereferences.
        EXPECT_TRUE(events.result.has_value()) << id;
        if (events.result) RecordMatchResult(storage_, id, *events.result, endedAt);
        return events;
    }

    static std::vector<SeatAssignment> AgainstBot(const std::string& userId) {
        return {{userId, "user_" + userId, false}, {"bot_1", "Bot 1", true}};
    }

    // Declared before storage_, whose file lies in it: the folder is made first and removed last.
    velmora::testing::TempFolder folder_{"velmora-history"};
    SqliteStorage storage_;
};

TEST_F(MatchHistoryTest, PagesGoNewestFirstThroughTheCallersOwnMatchesOnly) {
    PlayAndRecord("m1", AgainstBot("p0"), false, 4, 100);
    PlayAndRecord("m2", AgainstBot("p0"), false, 4, 200);
    // Ends at the same time as m2, so the order within a tie is tested too: m3 comes before m2.
    PlayAndRecord("m3", AgainstBot("p0"), false, 4, 200);
    // The newest match of all but another user's; it would head the page if the caller were not
    // filtered on.
    PlayAndRecord("m9", AgainstBot("p9"), false, 4, 300);

    const auto first = MatchHistoryPage(storage_, "p0", "", 2);
    ASSERT_EQ(first.matches.size(), 2u);
    EXPECT_EQ(first.matches[0].matchId, "m3");
    EXPECT_EQ(first.matches[1].matchId, "m2");
    EXPECT_EQ(first.matches[0].endedAt, 200);
    ASSERT_FALSE(first.nextCursor.empty());
    // The cursor resumes after m2, which leaves m1; an empty cursor in the answer then means that
    // nothing follows.
    const auto second = MatchHistoryPage(storage_, "p0", first.nextCursor, 2);
    ASSERT_EQ(second.matches.size(), 1u);
    EXPECT_EQ(second.matches[0].matchId, "m1");
    EXPECT_TRUE(second.nextCursor.empty());

    const auto& row = first.matches[0];
    EXPECT_EQ(row.mode, "one_vs_one");
    EXPECT_EQ(row.result, "lost");
    EXPECT_EQ(row.cardCheck, "verified");
    ASSERT_EQ(row.players.size(), 2u);
    EXPECT_EQ(row.players[1].name, "Bot 1");
    EXPECT_TRUE(row.players[1].bot);
    EXPECT_TRUE(row.players[1].won);
}

TEST_F(MatchHistoryTest, ARankedRowCarriesTheRatingChangeOfEachSide) {
    // Only p0 has a display name, so p1 must be listed by its username. The last seat gives up, so
    // p0 wins.
    PlayAndRecord("ranked", {{"p0", "user_p0", false, "Ann"}, {"p1", "user_p1", false}}, true, 6,
                  500);
    const auto winner = MatchHistoryPage(storage_, "p0", "", 10).matches.at(0);
    const auto loser = MatchHistoryPage(storage_, "p1", "", 10).matches.at(0);
    EXPECT_TRUE(winner.ranked);
    EXPECT_EQ(winner.result, "won");
    EXPECT_EQ(loser.result, "lost");
    EXPECT_EQ(winner.ratingChange, 16);
    EXPECT_EQ(loser.ratingChange, -16);
    EXPECT_EQ(winner.players[0].name, "Ann");
    EXPECT_EQ(winner.players[1].name, "user_p1");
    EXPECT_FALSE(winner.players[1].bot);
}

TEST_F(MatchHistoryTest, CursorsAndLimitsThatTheServerDidNotWriteAreRefused) {
    // The first two rows pair an empty cursor with limits just outside the range. The others use
    // limit 10, accepted elsewhere in these tests, so it is the cursor that gets refused.
    for (const auto& [cursor, limit] : std::vector<std::pair<std::string, int>>{
             {"", 0}, {"", 21}, {"abc", 10}, {"12", 10}, {"-5.m1", 10}, {"12x.m1", 10}}) {
        EXPECT_THROW(MatchHistoryPage(storage_, "p0", cursor, limit), ApiError)
            << cursor << " " << limit;
    }
}

TEST_F(MatchHistoryTest, AReplayIsServedOnlyToItsPlayersAndOnlyOnceTheMatchHasEnded) {
    TwoSeats running;
    AuthoritativeMatch match("live", "one_vs_one", false, MatchSettings{}, AgainstBot("p0"),
                             running);
    match.Join("p0", "user_p0", "", "5eed");
    match.Welcome("p0", false);
    // Stored as a running match but never recorded as ended.
    storage_.SaveMatchState("live", match.Serialize(), 1);
    PlayAndRecord("done", AgainstBot("p0"), false, 4, 100);

    const auto refusal = [&](const std::string& user, const std::string& id) {
        try {
            MatchReplayFor(storage_, user, id);
        } catch (const ApiError& error) {
            return error.Code();
        }
        return std::string("served");
    };
    EXPECT_EQ(refusal("p0", "live"), "match_running");
    // The seat is checked before the state of the match: a user who did not play gets the same
    // answer for a running match, an ended one and one that does not exist.
    EXPECT_EQ(refusal("p9", "live"), "match_not_found");
    EXPECT_EQ(refusal("p9", "done"), "match_not_found");
    EXPECT_EQ(refusal("p0", "nothing"), "match_not_found");
    // Having a seat is not enough: a server bot's id is refused as well.
    EXPECT_EQ(refusal("bot_1", "done"), "match_not_found");
    EXPECT_EQ(refusal("p0", "done"), "served");
}

TEST_F(MatchHistoryTest, AReplayRebuildsTheBoardTheLiveMatchHadAfterEveryCard) {
    // Long enough for many moves; a surrender by p1 ends it, hence "lost" for p1 below.
    const TwoSeats live = PlayAndRecord(
        "m_replay", {{"p0", "user_p0", false}, {"p1", "user_p1", false}}, false, 80, 100);
    const auto replay = MatchReplayFor(storage_, "p1", "m_replay");
    EXPECT_EQ(replay.summary.result, "lost");
    EXPECT_EQ(replay.match.moves.size(), live.moves.size());
    const CardCheckResult check = networking::VerifyMatch(replay.match);
    EXPECT_EQ(check.Result, CardCheckResult::Outcome::Verified) << check.Message;

    const auto turns = networking::ReplayMatchTurns(replay.match);
    EXPECT_TRUE(turns.problem.empty()) << turns.problem;
    // One step per card, including cards that moved nothing, so this count may be larger than the
    // number of moves.
    ASSERT_EQ(turns.steps.size(), live.livePawns.size());
    for (std::size_t card = 0; card < turns.steps.size(); ++card) {
        const auto& rebuilt = turns.steps[card].state.Pawns;
        const auto& shown = live.livePawns[card];
        ASSERT_EQ(rebuilt.size(), shown.size());
        for (std::size_t pawn = 0; pawn < shown.size(); ++pawn) {
            EXPECT_EQ(rebuilt[pawn].Color, shown[pawn].Color) << "card " << card + 1;
            EXPECT_EQ(rebuilt[pawn].Index, shown[pawn].Index) << "card " << card + 1;
            EXPECT_EQ(rebuilt[pawn].Progress, shown[pawn].Progress) << "card " << card + 1;
        }
    }
}

}  // namespace
}  // namespace velmora::server
