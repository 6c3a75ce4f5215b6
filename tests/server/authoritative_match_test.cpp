/*
 * These tests run a server match in memory and check what it sends, stores and reports. A test
 * seats players with Join and Welcome, sends client messages through HandleMessage and passes time
 * by calling Tick, with kTicksPerSecond calls to a second. The match answers through MatchEvents
 * callbacks, which a recorder keeps as parsed JSON to be looked up by opcode. Cards come from a
 * function given to the match, so a test can script them; they must be queued before the Draw or
 * Tick that uses them. Restored matches get a recorder of their own, which keeps their messages
 * apart from the first match's.
 */
#include "server/match/authoritative_match.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <nlohmann/json.hpp>

#include "core/search_brain.hpp"
#include "core/turn_flow.hpp"

namespace velmora::server {
namespace {

using nlohmann::json;

// One delivery. To keeps the whole address list, so a test can check who was left out as well as
// who was told.
struct Sent {
    std::vector<std::string> To;
    OpCode Op;
    json Body;
};

class RecordingEvents : public MatchEvents {
  public:
    void Deliver(const AuthoritativeMatch&, const std::vector<std::string>& userIds, OpCode opCode,
                 const std::string& body, const std::string*) override {
        // The parse throws on a body that is not valid JSON, so a malformed message fails the test
        // even when nothing looks at it later.
        sent.push_back(Sent{userIds, opCode, json::parse(body)});
    }
    void Persist(const AuthoritativeMatch&, const std::string* move) override {
        // A null move is a save of the state alone, so the two counters differ by the saves that
        // carried no move.
        ++persisted;
        if (move != nullptr) ++movesPersisted;
    }
    // The result is copied, so it can be read after the callback returns. The optional stays empty
    // until a match ends, which is why tests assert it before reading through it.
    void Ended(const AuthoritativeMatch&, MatchResult& r) override { result = r; }
    void GaveUp(const AuthoritativeMatch&, MatchResult& r, const std::string& userId) override {
        gaveUp.emplace_back(userId, r);
    }

    // Copies the matching messages in the order they were sent and leaves them in the recording,
    // so a later call finds them again. back() on the answer is the latest one and needs at least
    // one match; a test that wants only newer messages clears sent first.
    std::vector<Sent> Take(OpCode op) {
        std::vector<Sent> found;
        for (const Sent& s : sent) {
            if (s.Op == op) found.push_back(s);
        }
        return found;
    }

    // All opcodes share this one list, so the order between different kinds of message can be
    // checked too.
    std::vector<Sent> sent;
    int persisted = 0;
    int movesPersisted = 0;
    std::optional<MatchResult> result;
    std::vector<std::pair<std::string, MatchResult>> gaveUp;
};

// GoogleTest builds a new fixture for each test, so the recording and the card queue start empty
// every time.
class MatchTest : public ::testing::Test {
  protected:
    // The empty seat list leaves every seat open, to be taken in the order of joining. The match
    // calls back into events_ and cards_, so it must not outlive the fixture.
    std::unique_ptr<AuthoritativeMatch> Make(const std::string& mode, MatchSettings settings = {}) {
        auto match = std::make_unique<AuthoritativeMatch>(
            "m1", mode, false, settings, std::vector<SeatAssignment>{}, events_, [this] {
                // Once the scripted cards run out each draw is a 1: with {6, 4} queued the draws
                // are 6, 4, 1, 1 and so on.
                if (cards_.empty()) return 1;
                const int card = cards_.front();
                cards_.pop_front();
                return card;
            });
        return match;
    }
    // Seats p0 up to p3, so seats may be at most 4. The last Join argument is the seed, and an
    // empty one counts as given, so the match starts without a wait for seeds. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void JoinAll(AuthoritativeMatch& match, int seats) {
        static const char* const kUsers[] = {"p0", "p1", "p2", "p3"};
        for (int i = 0; i < seats; ++i) {
            ASSERT_EQ(match.Join(kUsers[i], std::string("name") + kUsers[i], "", ""),
                      AuthoritativeMatch::JoinStatus::Joined);
            match.Welcome(kUsers[i], false);
        }
    }
    // Gives the code of the latest error, or an empty string if there was none. Old errors stay
    // recorded, so an unchanged code can also mean that the last message was accepted.
    std::string LastError() {
        const auto errors = events_.Take(OpCode::MatchError);
        return errors.empty() ? "" : errors.back().Body["code"].get<std::string>();
    }

    RecordingEvents events_;
    // The front card is drawn first.
    std::deque<int> cards_;
};

TEST_F(MatchTest, StartsOnceEverySeatHasJoined) {
    auto match = Make("one_vs_one");
    match->Join("p0", "name0", "", "");
    match->Welcome("p0", false);
    EXPECT_FALSE(match->Started());
    // A lone player already gets a snapshot, marked as not started, while the other seat is open.
    EXPECT_EQ(events_.Take(OpCode::Snapshot).back().Body["started"], false);
    match->Join("p1", "name1", "", "");
    match->Welcome("p1", false);
    EXPECT_TRUE(match->Started());
    const auto snapshots = events_.Take(OpCode::Snapshot);
    EXPECT_EQ(snapshots.back().Body["started"], true);
    // The snapshot of the start goes to both players, not just to the one who joined last.
    EXPECT_EQ(snapshots.back().To, (std::vector<std::string>{"p0", "p1"}));
    EXPECT_EQ(snapshots.back().Body["players"][1]["color"], 2) << "the second seat is Yellow";
    const auto turn = events_.Take(OpCode::TurnChanged).back().Body;
    EXPECT_EQ(turn["color"], 0);
    EXPECT_EQ(turn["turn"], 1);
    // The test sets no turn length, so this is the default of MatchSettings.
    EXPECT_EQ(turn["seconds"], 15);
    // A user without a seat is turned away once both are taken; a player who already holds one
    // would get Rejoined instead.
    EXPECT_EQ(match->Join("p2", "late"), AuthoritativeMatch::JoinStatus::Full);
}

TEST_F(MatchTest, AFullMatchStartsOnceEveryPlayersSeedIsIn) {
    auto match = Make("one_vs_one");
    for (const char* user : {"p0", "p1"}) {
        // Leaving out the seed argument means that the seed is still to come, unlike passing an
        // empty string, which settles it.
        match->Join(user, user);
        match->Welcome(user, false);
    }
    EXPECT_FALSE(match->Started()) << "the seeds come after the joins";
    EXPECT_EQ(match->GiveSeed("p0", "aa"), AuthoritativeMatch::SeedStatus::Accepted);
    EXPECT_FALSE(match->Started());
    EXPECT_EQ(match->GiveSeed("p1", "bb"), AuthoritativeMatch::SeedStatus::Accepted);
    ASSERT_TRUE(match->Started());
    const json started = events_.Take(OpCode::Snapshot).back().Body;
    // Seeds are listed by colour, not by seat index: the second seat plays colour 2, so its seed
    // stands under 2.
    EXPECT_EQ(started["clientSeeds"],
              json::parse(R"([{"color":0,"seed":"aa"},{"color":2,"seed":"bb"}])"));
    // Seeds are fixed at the start, because the published list is part of what the cards are later
    // checked against.
    EXPECT_EQ(match->GiveSeed("p0", "cc"), AuthoritativeMatch::SeedStatus::Started);
}

TEST_F(MatchTest, WithoutASeedTheMatchStartsAfterTheSeedWaitWithTheEmptySeed) {
    MatchSettings settings;
    settings.SeedSeconds = 2;
    auto match = Make("one_vs_one", settings);
    for (const char* user : {"p0", "p1"}) {
        match->Join(user, user);
        match->Welcome(user, false);
    }
    match->GiveSeed("p0", "aa");
    // Counting from 1 stops one tick short of the two seconds, so the single Tick below is the one
    // that ends the wait.
    for (int tick = 1; tick < 2 * kTicksPerSecond; ++tick) match->Tick();
    EXPECT_FALSE(match->Started());
    match->Tick();
    ASSERT_TRUE(match->Started());
    // p1 sent nothing and is still listed, with an empty seed, so the list has an entry for both
    // seats.
    EXPECT_EQ(json::parse(match->SnapshotJson())["clientSeeds"][1]["seed"], "");
}

TEST_F(MatchTest, AFullMatchWaitingForSeedsStartsEvenWhenItsJoinTimeoutIsAsShort) {
    MatchSettings settings;
    settings.ReservedSeats = true;
    // Both limits run out on the same tick here. The start has to win, or a full match would be
    // thrown away as abandoned.
    settings.AbandonSeconds = settings.SeedSeconds = 2;
    // Built directly because Make cannot name seats in advance. The false in each seat marks a
    // person; the server's bots have true.
    auto match = std::make_unique<AuthoritativeMatch>(
        "m4", "one_vs_one", false, settings,
        std::vector<SeatAssignment>{{"p0", "name0", false}, {"p1", "name1", false}}, events_);
    match->Join("p0", "name0");
    match->Join("p1", "name1");
    for (int tick = 0; tick < 2 * kTicksPerSecond; ++tick) match->Tick();
    EXPECT_TRUE(match->Started());
    EXPECT_FALSE(match->Over());
}

TEST_F(MatchTest, ARejoinBeforeTheStartKeepsTheSeedUnlessItSendsAnother) {
    MatchSettings settings;
    // Without reserved seats a player who leaves before the start loses the seat, and the second
    // Join could not be a rejoin.
    settings.ReservedSeats = true;
    auto match = std::make_unique<AuthoritativeMatch>(
        "m3", "one_vs_one", false, settings,
        std::vector<SeatAssignment>{{"p0", "name0", false}, {"p1", "name1", false}}, events_);
    // Reads the seed from the snapshot, which lists the seeds before the start as well. p1 stays
    // out for the whole test, so the match cannot start and freeze them.
    const auto seedOf = [&](int seat) {
        return json::parse(match->SnapshotJson())["clientSeeds"][seat]["seed"];
    };
    match->Join("p0", "name0");
    match->GiveSeed("p0", "aa");
    match->Disconnect("p0");
    EXPECT_EQ(match->Join("p0", "name0"), AuthoritativeMatch::JoinStatus::Rejoined);
    EXPECT_EQ(seedOf(0), "aa") << "a rejoin without a seed keeps the seat's seed";
    // p0 is still connected here, so a repeated Join can change the seed without a Disconnect
    // before it.
    match->Join("p0", "name0", "", "dd");
    EXPECT_EQ(seedOf(0), "dd") << "a seed sent with the join replaces it";
    // A seed in capitals is refused as Invalid, where aa and dd were taken, and the stored dd
    // survives the refusal, as the last check shows.
    EXPECT_EQ(match->GiveSeed("p0", "ABCD"), AuthoritativeMatch::SeedStatus::Invalid);
    EXPECT_EQ(match->GiveSeed("p9", "aa"), AuthoritativeMatch::SeedStatus::NotSeated);
    EXPECT_EQ(match->GiveSeed("p1", "aa"), AuthoritativeMatch::SeedStatus::NotSeated)
        << "a reserved seat not joined yet";
    EXPECT_EQ(seedOf(0), "dd");
}

TEST_F(MatchTest, ASixEntersAPawnAndGrantsAnotherTurnAndTheThirdSixForfeits) {
    auto match = Make("one_vs_one");
    JoinAll(*match, 2);
    // Three sixes in a row: the first enters a pawn, the second moves it on, and the third costs
    // the turn.
    cards_ = {6, 6, 6};
    match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");
    const json card = events_.Take(OpCode::CardResult).back().Body;
    EXPECT_EQ(card["value"], 6);
    EXPECT_EQ(card["legalPawns"], json::array({0, 1, 2, 3}));
    EXPECT_EQ(card["singleChoice"], false);
    match->HandleMessage("p0", ToWire(OpCode::Move), R"({"pawnIndex":2})");
    const json moved = events_.Take(OpCode::MoveApplied).back().Body;
    // Progress -1 is the yard and 0 the square where a pawn enters, so a six brings pawn 2 from -1
    // to 0 and not six squares further.
    EXPECT_EQ(moved["from"], -1);
    EXPECT_EQ(moved["to"], 0);
    EXPECT_EQ(moved["automatic"], false);
    // The capture key is left out altogether when no pawn was taken, so a reader must test for it
    // first.
    EXPECT_FALSE(moved.contains("capture"));
    EXPECT_EQ(events_.Take(OpCode::TurnChanged).back().Body["extra"], true);
    // Of the draw and the move so far, only the move was passed to Persist as a move.
    EXPECT_EQ(events_.movesPersisted, 1);

    match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");
    // The second six takes the same pawn from 0 to 6. The third six is then forfeited as it is
    // drawn, so no Move follows it.
    match->HandleMessage("p0", ToWire(OpCode::Move), R"({"pawnIndex":2})");
    match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");
    EXPECT_EQ(events_.Take(OpCode::CardResult).back().Body["forfeited"], true);
    const json next = events_.Take(OpCode::TurnChanged).back().Body;
    EXPECT_EQ(next["color"], 2);
    EXPECT_EQ(next["extra"], false);
}

TEST_F(MatchTest, RefusalsNameTheirReasonAndChangeNothing) {
    auto match = Make("one_vs_one");
    match->Join("p0", "name0", "", "");
    match->Welcome("p0", false);
    match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");
    EXPECT_EQ(LastError(), "not_started");
    match->Join("p1", "name1", "", "");
    match->Welcome("p1", false);
    // Taken after the start, so that the pawns can be compared at the end of the test.
    const std::string before = match->SnapshotJson();
    struct Case {
        const char* User;
        std::int64_t Op;
        const char* Body;
        const char* Code;
    };
    // p0 is on turn with no card drawn. The misnamed key gives invalid_body rather than no_card,
    // so the body is checked before the card is.
    const Case cases[] = {
        {"p1", ToWire(OpCode::Draw), "{}", "not_your_turn"},
        {"p0", ToWire(OpCode::Move), R"({"pawnIndex":0})", "no_card"},
        {"p0", ToWire(OpCode::Move), R"({"pawn":0})", "invalid_body"},
        {"p0", 42, "{}", "unknown_opcode"},
        {"stranger", ToWire(OpCode::Draw), "{}", "not_seated"},
    };
    for (const Case& c : cases) {
        match->HandleMessage(c.User, c.Op, c.Body);
        // Each expected code differs from the one before it, so an older error left in the
        // recording cannot make a case pass.
        EXPECT_EQ(LastError(), c.Code) << c.Op;
    }
    cards_ = {6};
    match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");
    match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");
    EXPECT_EQ(LastError(), "already_drawn");
    // With a six all four pawns may enter, so the refusal comes from the index, which lies outside
    // 0 to 3.
    match->HandleMessage("p0", ToWire(OpCode::Move), R"({"pawnIndex":7})");
    EXPECT_EQ(LastError(), "illegal_pawn");
    // Only the pawns are compared, since the accepted draw has changed other parts of the state by
    // now.
    EXPECT_EQ(json::parse(match->SnapshotJson())["pawns"], json::parse(before)["pawns"]);
}

TEST_F(MatchTest, AnExpiredTurnIsPlayedByTheBot) {
    MatchSettings settings;
    settings.TurnSeconds = 1;
    auto match = Make("one_vs_one", settings);
    JoinAll(*match, 2);
    // The six makes sure that there is a move to play. It also grants another turn, whose own
    // second has not run out when the loop ends, so exactly one card is expected.
    cards_ = {6};
    for (int tick = 0; tick < kTicksPerSecond; ++tick) match->Tick();
    const auto cards = events_.Take(OpCode::CardResult);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].Body["automatic"], true);
    EXPECT_EQ(events_.Take(OpCode::MoveApplied).back().Body["automatic"], true);
}

TEST_F(MatchTest, AnAbsentSeatGoesToTheBotAfterTheGraceAndBackOnRejoin) {
    MatchSettings settings;
    settings.ReconnectGraceSeconds = 1;
    auto match = Make("one_vs_one", settings);
    JoinAll(*match, 2);
    // After the start a player who leaves keeps the seat. For the length of the grace it shows as
    // disconnected but is not yet played by the bot.
    match->Disconnect("p1");
    auto status = [&] { return events_.Take(OpCode::PlayerStatus).back().Body; };
    EXPECT_EQ(status()["connected"], false);
    EXPECT_EQ(status()["botControlled"], false);
    // One second ends the grace but is far below the default turn length, so the change in status
    // does not come from an expired turn.
    for (int tick = 0; tick < kTicksPerSecond; ++tick) match->Tick();
    EXPECT_EQ(status()["botControlled"], true);
    // Status goes only to those still connected, so the absent p1 is not addressed.
    EXPECT_EQ(events_.Take(OpCode::PlayerStatus).back().To, (std::vector<std::string>{"p0"}));
    EXPECT_EQ(match->Join("p1", "name1"), AuthoritativeMatch::JoinStatus::Rejoined);
    EXPECT_EQ(status()["connected"], true);
    EXPECT_EQ(status()["botControlled"], false);
    match->Welcome("p1", true);
    // With true, Welcome sends the acceptance first and the full state after it. The two have
    // different opcodes, so their order is read from the end of the shared list.
    EXPECT_EQ(events_.sent[events_.sent.size() - 2].Op, OpCode::ReconnectAccepted);
    EXPECT_EQ(events_.sent.back().Op, OpCode::Snapshot);
}

TEST_F(MatchTest, WithEveryPlayerAwayTheMatchWaitsAndThenEndsAsAbandoned) {
    MatchSettings settings;
    // Turn and grace both last one second, well inside the three-second wait. A bot would act
    // during the loop if either of them still took effect with nobody there.
    settings.TurnSeconds = 1;
    settings.ReconnectGraceSeconds = 1;
    settings.AllAwaySeconds = 3;
    auto match = Make("one_vs_one", settings);
    JoinAll(*match, 2);
    match->Disconnect("p0");
    match->Disconnect("p1");
    // Drops the messages from the joins and disconnects, so the list stays empty only if the ticks
    // send nothing.
    events_.sent.clear();
    for (int tick = 1; tick < 3 * kTicksPerSecond; ++tick) match->Tick();
    EXPECT_FALSE(match->Over());
    EXPECT_TRUE(events_.sent.empty()) << "no bot draws, moves or takes a seat over";

    match->Tick();
    EXPECT_TRUE(match->Over());
    ASSERT_TRUE(events_.result);
    EXPECT_EQ(events_.result->Reason, "abandoned");
    const json end = json::parse(match->EndBody());
    EXPECT_EQ(end["reason"], "abandoned");
    // No colour has won an abandoned match, which is written as -1.
    EXPECT_EQ(end["winnerColor"], -1);
}

TEST_F(MatchTest, APlayerBackInTimeKeepsTheMatchGoing) {
    MatchSettings settings;
    settings.AllAwaySeconds = 2;
    auto match = Make("one_vs_one", settings);
    JoinAll(*match, 2);
    match->Disconnect("p0");
    match->Disconnect("p1");
    // Stops one tick short of the two seconds. Both absences together come to nearly four seconds,
    // but neither reaches the limit alone, so the match must survive.
    for (int tick = 1; tick < 2 * kTicksPerSecond; ++tick) match->Tick();
    EXPECT_EQ(match->Join("p1", "namep1"), AuthoritativeMatch::JoinStatus::Rejoined);
    match->Disconnect("p1");
    for (int tick = 1; tick < 2 * kTicksPerSecond; ++tick) match->Tick();
    EXPECT_FALSE(match->Over()) << "the wait starts again when everyone is away again";
    match->Join("p0", "namep0");
    // Twice the limit passes with only p1 away; the wait applies only while nobody is there.
    for (int tick = 0; tick < 4 * kTicksPerSecond; ++tick) match->Tick();
    EXPECT_FALSE(match->Over()) << "one player back: the match plays on";
}

TEST_F(MatchTest, SurrenderEndsAOneAgainstOneForTheOtherSeat) {
    auto match = Make("one_vs_one");
    JoinAll(*match, 2);
    match->HandleMessage("p0", ToWire(OpCode::Surrender), "{}");
    ASSERT_TRUE(events_.result);
    EXPECT_EQ(events_.result->Reason, "last_player");
    // Three numberings meet here: the winner's colour is 2, its seat index is 1 and its team is 1.
    EXPECT_EQ(events_.result->WinnerColor, 2);
    EXPECT_FALSE(events_.result->Seats[0].Won);
    EXPECT_TRUE(events_.result->Seats[1].Won);
    EXPECT_EQ(events_.Take(OpCode::MatchEnded).back().Body["winnerTeam"], 1);
    // The end is checked before the turn, so even a seated player hears match_over from now on.
    match->HandleMessage("p1", ToWire(OpCode::Draw), "{}");
    EXPECT_EQ(LastError(), "match_over");
}

// Two people and two server bots: the first to give up gets their own end at once and hears
// nothing more; once both have, the bots do not play on.
TEST_F(MatchTest, AFourPlayerSurrenderEndsTheMatchForThatPlayerAlone) {
    const std::vector<SeatAssignment> seats{{"p0", "name0", false},
                                            {"p1", "name1", false},
                                            {"bot_2", "Bot 2", true},
                                            {"bot_3", "Bot 3", true}};
    auto match = std::make_unique<AuthoritativeMatch>("m4", "four_player", false, MatchSettings{},
                                                      seats, events_, [] { return 1; });
    for (const char* user : {"p0", "p1"}) {
        match->Join(user, user, "", "");
        match->Welcome(user, false);
    }
    ASSERT_TRUE(match->Started());
    // p0 is on turn, so this also shows that giving up does not have to wait for the player's own
    // turn.
    match->HandleMessage("p1", ToWire(OpCode::Surrender), "{}");
    EXPECT_FALSE(match->Over());
    ASSERT_EQ(events_.gaveUp.size(), 1u);
    EXPECT_EQ(events_.gaveUp[0].first, "p1");
    EXPECT_EQ(events_.gaveUp[0].second.Reason, "surrendered");
    EXPECT_EQ(events_.gaveUp[0].second.Turns, 0);
    const auto ownEnd = events_.Take(OpCode::MatchEnded);
    ASSERT_EQ(ownEnd.size(), 1u);
    EXPECT_EQ(ownEnd[0].To, (std::vector<std::string>{"p1"}));
    EXPECT_EQ(ownEnd[0].Body["reason"], "surrendered");
    EXPECT_EQ(ownEnd[0].Body["winnerColor"], -1);
    EXPECT_EQ(ownEnd[0].Body["serverSeed"], "") << "the cards to come stay secret";
    // The player's own end holds just that player's result, as the others are still playing.
    ASSERT_EQ(ownEnd[0].Body["results"].size(), 1u);
    EXPECT_EQ(ownEnd[0].Body["results"][0]["userId"], "p1");

    // Removes p1's end from the recording, so that the search at the bottom finds only the end of
    // the whole match.
    events_.sent.clear();
    match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");
    EXPECT_EQ(events_.Take(OpCode::CardResult).back().To, (std::vector<std::string>{"p0"}));
    match->HandleMessage("p1", ToWire(OpCode::Draw), "{}");
    // The seat is released, so p1 is treated like a stranger and not told that the match is over.
    EXPECT_EQ(LastError(), "not_seated");
    EXPECT_EQ(match->Join("p1", "p1"), AuthoritativeMatch::JoinStatus::Released);
    // The match keeps the body it sent, so p1 can be given the same end again after coming back.
    // For a player who has not given up it is empty.
    EXPECT_EQ(json::parse(match->ReleasedEndBody("p1")), ownEnd[0].Body);
    EXPECT_EQ(match->ReleasedEndBody("p0"), "");
    RecordingEvents other;
    // The release is part of the stored form; otherwise p1 could take the seat again after a
    // restart.
    const auto restored =
        AuthoritativeMatch::Restore(match->Serialize(), MatchSettings{}, other, [] { return 1; });
    EXPECT_EQ(restored->Join("p1", "p1"), AuthoritativeMatch::JoinStatus::Released);

    match->HandleMessage("p0", ToWire(OpCode::Surrender), "{}");
    ASSERT_TRUE(match->Over()) << "no person is left to play";
    ASSERT_TRUE(events_.result);
    EXPECT_EQ(events_.result->Reason, "last_player");
    EXPECT_GE(events_.result->WinnerColor, 2) << "a bot's colour";
    // Recorded marks a seat whose result already went out through GaveUp, so the receiver of Ended
    // can tell it from those still to be stored.
    EXPECT_TRUE(events_.result->Seats[1].Recorded);
    EXPECT_FALSE(events_.result->Seats[0].Recorded);
    const auto end = events_.Take(OpCode::MatchEnded);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].To, (std::vector<std::string>{"p0"}));
    EXPECT_NE(end[0].Body["serverSeed"], "");
    // The last surrender ends the match and is reported through Ended alone, so the count stays at
    // 1.
    EXPECT_EQ(events_.gaveUp.size(), 1u);
}

// The only person among three server bots gives up: the match ends at once with its usual
// end, as bots never play on alone.
TEST_F(MatchTest, TheLastPersonToSurrenderAmongBotsEndsTheMatch) {
    const std::vector<SeatAssignment> seats{{"p0", "name0", false},
                                            {"bot_1", "Bot 1", true},
                                            {"bot_2", "Bot 2", true},
                                            {"bot_3", "Bot 3", true}};
    auto match = std::make_unique<AuthoritativeMatch>("m5", "four_player", false, MatchSettings{},
                                                      seats, events_, [] { return 1; });
    match->Join("p0", "p0", "", "");
    match->Welcome("p0", false);
    // One join is enough, since the seats of the server's bots count as filled from the beginning.
    ASSERT_TRUE(match->Started());
    match->HandleMessage("p0", ToWire(OpCode::Surrender), "{}");
    EXPECT_TRUE(match->Over());
    EXPECT_TRUE(events_.gaveUp.empty());
    ASSERT_TRUE(events_.result);
    EXPECT_EQ(events_.result->Reason, "last_player");
    // Any of the three bots may be named winner, so the test asks only for a colour other than
    // p0's 0.
    EXPECT_GE(events_.result->WinnerColor, 1);
    EXPECT_FALSE(events_.result->Seats[0].Won);
    const auto end = events_.Take(OpCode::MatchEnded);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].Body["reason"], "last_player");
    EXPECT_EQ(end[0].To, (std::vector<std::string>{"p0"}));
}

TEST_F(MatchTest, ChatGoesToEveryoneOrTheTeamAndIsLimited) {
    auto match = Make("teams_2v2");
    JoinAll(*match, 4);
    match->HandleMessage("p0", ToWire(OpCode::ChatSend),
                         R"({"kind":"text","value":"  hi all  ","teamOnly":false})");
    auto chats = events_.Take(OpCode::ChatMessage);
    EXPECT_EQ(chats.back().To.size(), 4u);
    // Spaces at both ends are cut off before the text is sent on, while the one inside stays.
    EXPECT_EQ(chats.back().Body["value"], "hi all");
    EXPECT_EQ(chats.back().Body["seq"], 1);
    match->HandleMessage(
        "p0", ToWire(OpCode::ChatSend),
        json{{"kind", "text"}, {"value", std::string(300, 'x')}, {"teamOnly", true}}.dump());
    chats = events_.Take(OpCode::ChatMessage);
    EXPECT_EQ(chats.back().To, (std::vector<std::string>{"p0", "p1"})) << "Red and Yellow";
    EXPECT_EQ(chats.back().Body["value"].get<std::string>().size(), 160u);
    // Blanks alone leave nothing after trimming, so this is refused. Leaving out teamOnly is
    // allowed, as the quick messages below go through without it.
    match->HandleMessage("p0", ToWire(OpCode::ChatSend), R"({"kind":"text","value":"   "})");
    EXPECT_EQ(LastError(), "chat_invalid");
    match->HandleMessage("p0", ToWire(OpCode::ChatSend), R"({"kind":"shout","value":"x"})");
    EXPECT_EQ(LastError(), "chat_invalid");
    for (int i = 0; i < 3; ++i)
        match->HandleMessage("p0", ToWire(OpCode::ChatSend), R"({"kind":"quick","value":"gg"})");
    // Still the error from the unknown kind above, which shows that all three quick messages were
    // accepted. The next one is the sixth valid message and meets the limit.
    EXPECT_EQ(LastError(), "chat_invalid");
    match->HandleMessage("p0", ToWire(OpCode::ChatSend), R"({"kind":"quick","value":"gg"})");
    EXPECT_EQ(LastError(), "chat_rate_limited");
}

TEST_F(MatchTest, AnEmptyRoomExpiresAndAFilledOneDoesNot) {
    MatchSettings settings;
    settings.AbandonSeconds = 1;
    auto empty = Make("one_vs_one", settings);
    empty->Join("p0", "name0");
    empty->Welcome("p0", false);
    empty->Disconnect("p0");
    // These seats are not reserved, so the room is now empty and its time limit can run.
    EXPECT_FALSE(empty->HasSeat("p0")) << "leaving before the start frees the seat";
    for (int tick = 0; tick < kTicksPerSecond; ++tick) empty->Tick();
    EXPECT_TRUE(empty->Over());
    ASSERT_TRUE(events_.result);
    EXPECT_EQ(events_.result->Reason, "abandoned");

    events_.result.reset();
    auto waiting = Make("one_vs_one", settings);
    waiting->Join("p0", "name0");
    waiting->Welcome("p0", false);
    // Three times the limit passes with p0 in the room; only an empty room runs out of time.
    for (int tick = 0; tick < 3 * kTicksPerSecond; ++tick) waiting->Tick();
    EXPECT_FALSE(waiting->Over()) << "a room with a player in it waits";
}

TEST_F(MatchTest, ServerBotsPlayTheirOwnSeats) {
    auto match = std::make_unique<AuthoritativeMatch>(
        "m2", "one_vs_one", false, MatchSettings{},
        std::vector<SeatAssignment>{{"p0", "name0", false}, {"bot_1", "Bot 1", true}}, events_,
        [] { return 6; });
    match->Join("p0", "name0", "", "");
    match->Welcome("p0", false);
    EXPECT_TRUE(match->Started());
    EXPECT_EQ(events_.Take(OpCode::Snapshot).back().Body["players"][1]["botControlled"], true);
    match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");
    match->HandleMessage("p0", ToWire(OpCode::Move), R"({"pawnIndex":0})");
    match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");
    match->HandleMessage("p0", ToWire(OpCode::Move), R"({"pawnIndex":0})");
    match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");  // third six: Yellow's turn
    EXPECT_EQ(events_.Take(OpCode::TurnChanged).back().Body["color"], 2);
    // A bot takes one step per tick: the first tick draws the six, the second plays it.
    match->Tick();
    match->Tick();
    const auto botMoves = events_.Take(OpCode::MoveApplied);
    ASSERT_FALSE(botMoves.empty());
    EXPECT_EQ(botMoves.back().Body["color"], 2);
    EXPECT_EQ(botMoves.back().Body["automatic"], true);
}

// With match.bot_strength master the server's bot plays the search's move: Red's third six
// passes the turn, Yellow's bot enters its first pawn on a six and then chooses on a second
// six, between its pawn on the board and the three in the yard.
TEST_F(MatchTest, ServerBotsPlayAtTheConfiguredStrength) {
    // Builds by hand the position that the matches below reach. Red's pawn 0 entered and then
    // moved six, so its progress is 6; Yellow's pawn 0 has just entered and stands at 0.
    core::MatchState expected = core::TurnFlow::CreateMatch(
        "expected", core::MatchMode::OneVsOne,
        {core::PlayerState{"p0", core::PlayerColor::Red}, {"bot_1", core::PlayerColor::Yellow}},
        core::RulesetConfig::Classic());
    expected.GetPawn(core::PlayerColor::Red, 0)->Progress = 6;
    expected.GetPawn(core::PlayerColor::Yellow, 0)->Progress = 0;
    core::TurnFlow::BeginTurn(expected, core::PlayerColor::Yellow);
    // Both of Yellow's sixes are recorded, because the number of draws in the turn is part of the
    // state that the search looks at.
    core::TurnFlow::RecordDraw(expected, 6);
    core::TurnFlow::RecordDraw(expected, 6);
    const core::RulesetConfig rules = core::RulesetConfig::Classic();
    const auto legal =
        core::LudoRules::GetLegalMoves(expected, rules, core::PlayerColor::Yellow, 6);
    // Four moves: pawn 0 from 0 to 6, and one entry for each of the three pawns in the yard. With
    // a single move the comparison would prove nothing.
    ASSERT_EQ(legal.size(), 4u);
    const auto searched =
        core::SearchBrain().ChooseAmong(expected, rules, core::PlayerColor::Yellow, legal);

    MatchSettings settings;
    settings.BotStrength = core::BotDifficulty::Master;
    // The matches differ only in their id, so the chosen move must not depend on it.
    for (const char* id : {"m3", "m4", "m5", "m6"}) {
        SCOPED_TRACE(id);
        auto match = std::make_unique<AuthoritativeMatch>(
            id, "one_vs_one", false, settings,
            std::vector<SeatAssignment>{{"p0", "name0", false}, {"bot_1", "Bot 1", true}}, events_,
            [] { return 6; });
        match->Join("p0", "name0", "", "");
        match->Welcome("p0", false);
        match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");
        match->HandleMessage("p0", ToWire(OpCode::Move), R"({"pawnIndex":0})");
        match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");
        match->HandleMessage("p0", ToWire(OpCode::Move), R"({"pawnIndex":0})");
        match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");  // third six: Yellow's turn
        // The recorder is shared by all four rounds, so it is emptied before the bot's turn to
        // keep out Red's moves and those of earlier rounds.
        events_.sent.clear();
        for (int tick = 0; tick < 4; ++tick) match->Tick();  // draw, enter, draw, choose
        const auto botMoves = events_.Take(OpCode::MoveApplied);
        ASSERT_EQ(botMoves.size(), 2u);
        EXPECT_EQ(botMoves[1].Body["color"], 2);
        EXPECT_EQ(botMoves[1].Body["pawnIndex"], searched->PawnIndex);
        // The starting progress tells a move on the board, from 0, apart from an entry, from -1.
        EXPECT_EQ(botMoves[1].Body["from"], searched->FromProgress);
    }
}

TEST_F(MatchTest, TheStoredFormBringsTheMatchBack) {
    auto match = Make("one_vs_one");
    JoinAll(*match, 2);
    // The 6 enters pawn 1 and grants another turn; the 4 is drawn but not played, so the match is
    // stored in the middle of a turn.
    cards_ = {6, 4};
    match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");
    match->HandleMessage("p0", ToWire(OpCode::Move), R"({"pawnIndex":1})");
    match->HandleMessage("p0", ToWire(OpCode::Draw), "{}");
    RecordingEvents other;
    auto restored =
        AuthoritativeMatch::Restore(match->Serialize(), MatchSettings{}, other, [] { return 1; });
    const json before = json::parse(match->SnapshotJson());
    const json after = json::parse(restored->SnapshotJson());
    EXPECT_EQ(after["pawns"], before["pawns"]);
    EXPECT_EQ(after["pendingRoll"], 4);
    EXPECT_EQ(after["turnNumber"], before["turnNumber"]);
    EXPECT_EQ(after["players"][0]["connected"], false) << "everyone reconnects after a restart";
    EXPECT_TRUE(restored->Started());
    // The seat was kept but counts as disconnected, so p0 joins again before playing.
    EXPECT_EQ(restored->Join("p0", "name0"), AuthoritativeMatch::JoinStatus::Rejoined);
    restored->HandleMessage("p0", ToWire(OpCode::Move), R"({"pawnIndex":1})");
    // The waiting 4 takes pawn 1 from 0 to 4, and the message reaches the recorder given to
    // Restore.
    EXPECT_EQ(other.Take(OpCode::MoveApplied).back().Body["to"], 4);
}

}  // namespace
}  // namespace velmora::server
