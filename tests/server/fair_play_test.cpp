/*
 * Plays real one-against-one room matches over HTTP and sockets to check when a match pays, who
 * may report whom and how a chat mute takes hold. FairPlayTest starts a server with the limits
 * under test, snapshots the winner's progress, plays a match to a surrender and compares the 107's
 * figures with a second snapshot. ModerationTest drives the same kind of room but changes and
 * reads the server's state through operator commands. In both, players must be signed in and
 * connected before a room is joined, and old messages are cleared before a wait that must see only
 * new ones.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "server/config/server_config.hpp"
#include "tests/server/server_process.hpp"
#include "tests/server/test_server.hpp"
#include "tests/support/test_clock.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

constexpr std::int64_t kDay = 86400;

// A one-against-one room that `creator` made and the sockets' players joined, Red first: its
// match id.
std::string JoinedRoom(load::HttpClient& http, const TestUser& creator, TestSocket& red,
                       TestSocket& yellow) {
    const auto room =
        CallRpc(http, creator, "create_private_room", R"({"players":2,"mode":"one_vs_one"})")
            .second;
    // Throws when the answer holds no matchId, so a refused creation ends the test here and not in
    // some later wait.
    const std::string matchId = room.at("matchId");
    EXPECT_TRUE(red.JoinMatch(matchId).contains("match"));
    EXPECT_TRUE(yellow.JoinMatch(matchId).contains("match"));
    return matchId;
}

// Room matches between two players of a real server, played turn by turn through the socket.
class FairPlayTest : public ::testing::Test {
  protected:
    // `tweak` sets the limits under test; turns are long, so that the turn timer never plays.
    void StartServer(const std::function<void(ServerConfig&)>& tweak) {
        // Settings go in before Start, and the sockets come last because they need the endpoint
        // and the tokens. `tweak` runs after the long turn is set, so it could override it. A
        // second call replaces the client, the tokens and both sockets, which the minimum-turns
        // test relies on after each Stop.
        server_.Config().TurnSeconds = 600;
        tweak(server_.Config());
        server_.Start();
        http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
        a_ = AuthenticateDevice(*http_, "device-fair-a");
        b_ = AuthenticateDevice(*http_, "device-fair-b");
        sa_ = std::make_unique<TestSocket>(loop_, server_.Endpoint(), a_.Token);
        sb_ = std::make_unique<TestSocket>(loop_, server_.Endpoint(), b_.Token);
        ASSERT_TRUE(sa_->Connected() && sb_->Connected());
    }

    // A wrong status is recorded as a failure but does not stop the test; the body is returned
    // either way.
    json Ok(const TestUser& user, const std::string& id) {
        const auto [status, body] = CallRpc(*http_, user, id);
        EXPECT_EQ(status, 200) << id << " " << body.dump();
        return body;
    }

    // A room match in which `turns` turns are drawn (Red first), then a (Red) gives up: the
    // 107's result of each player by user id.
    std::map<std::string, json> PlayRoomMatch(int turns) {
        // Returns an empty map when an expected message does not come, so callers check for two
        // results before they read any.
        const std::string matchId = JoinedRoom(*http_, a_, *sa_, *sb_);
        EXPECT_TRUE(sa_->WaitOp(104).has_value()) << "the first turn is Red's";
        int color = 0;
        for (int turn = 0; turn < turns; ++turn) {
            TestSocket& mover = color == 0 ? *sa_ : *sb_;
            // Cleared before the draw is sent, so the waits below cannot take a 102 or 104 left
            // over from an earlier turn.
            sa_->Clear();
            sb_->Clear();
            mover.SendMatch(matchId, 1);
            const auto card = mover.WaitOp(102);
            if (!card) return {};
            // A pawn is sent only if the card leaves a legal one and the turn is not forfeited.
            // Otherwise there is nothing to choose, and the loop goes straight to waiting for the
            // next turn.
            if (!(*card)["legalPawns"].empty() && !(*card)["forfeited"].get<bool>()) {
                mover.SendMatch(matchId, 2, json{{"pawnIndex", (*card)["legalPawns"][0]}}.dump());
            }
            const auto next = mover.WaitOp(104);
            if (!next) return {};
            // The next mover is read from the server's 104 and not alternated here, so the loop
            // stays right if the same color moves again.
            color = (*next)["color"];
        }
        sa_->Clear();
        sb_->Clear();
        sa_->SendMatch(matchId, 5);
        const auto ended = sb_->WaitOp(107);
        std::map<std::string, json> results;
        if (!ended) return results;
        // Keyed by user id so that the checks do not depend on the order of the seats in the
        // message.
        for (const json& seat : (*ended)["results"]) results[seat["userId"]] = seat;
        return results;
    }

    // What the players' progression shows: matches counted for the achievements, season XP
    // and victory-chest wins of b, who wins every match here.
    json ProgressOfWinner() {
        // These are separate calls, so the snapshot is consistent only while b has no match
        // running. The matches figure is the progress of the first achievement listed, so it
        // depends on that order.
        const json achievements = Ok(b_, "achievements_status")["achievements"];
        return {{"coins", Ok(b_, "profile_get")["wallet"]["coins"]},
                {"matches", achievements[0]["progress"]},
                {"xp", Ok(b_, "season_status")["progress"]["xp"]},
                {"victoryWins", Ok(b_, "chests_status")["victoryWins"]}};
    }

    // The number is written to a second file that is then renamed over the clock file, so a reader
    // finds the old moment or the new one but no half-written number. The stream closes at the end
    // of its statement, before the rename.
    void SetProgressionClock(std::int64_t unixSeconds) {
        const auto file = server_.Config().TestClockFile;
        const auto next = file.string() + ".next";
        std::ofstream(next) << unixSeconds << "\n";
        std::filesystem::rename(next, file);
    }

    // Members are destroyed in reverse order, so the sockets go before the loop they were built
    // on, and the server goes last.
    TestServer server_;
    load::ClientLoop loop_{1};
    std::unique_ptr<load::HttpClient> http_;
    TestUser a_, b_;
    std::unique_ptr<TestSocket> sa_, sb_;
};

// A match that ends before its minimum of turns counts in the profiles but pays no coins and
// moves no experience, missions, achievements, season XP or victory chest; and says so.
TEST_F(FairPlayTest, AMatchEndedBeforeItsMinimumOfTurnsPaysNothing) {
    struct Case {
        int minTurns;
        int turns;
        bool paid;
    };
    // Two turns against a minimum of three pay nothing, while two against two pay: the minimum
    // itself is enough.
    for (const Case x : {Case{12, 0, false}, Case{3, 2, false}, Case{2, 2, true}}) {
        SCOPED_TRACE("minimum " + std::to_string(x.minTurns) + ", turns " +
                     std::to_string(x.turns));
        server_.Stop();
        // Set while the server is stopped; the empty tweak passed to StartServer then leaves it as
        // it is.
        server_.Config().MinRewardedTurns = x.minTurns;
        StartServer([](ServerConfig&) {});
        // Taken anew in each round, so the checks do not depend on what earlier rounds paid.
        const json before = ProgressOfWinner();
        const int matchesBefore = Ok(b_, "profile_get")["matches"];
        auto results = PlayRoomMatch(x.turns);
        ASSERT_EQ(results.size(), 2u);
        const json after = ProgressOfWinner();
        EXPECT_EQ(Ok(b_, "profile_get")["matches"], matchesBefore + 1) << "the profile counts it";
        EXPECT_EQ(results[b_.UserId]["coins"], x.paid ? server_.Config().MatchWinCoins : 0);
        EXPECT_EQ(results[a_.UserId]["coins"], x.paid ? server_.Config().MatchPlayCoins : 0);
        EXPECT_EQ(results[b_.UserId]["xpGained"], x.paid ? 50 : 0);
        // The wallet must grow by exactly what the 107 announced, so a payout that is only
        // reported, or only booked, fails.
        EXPECT_EQ(after["coins"].get<int>() - before["coins"].get<int>(),
                  x.paid ? server_.Config().MatchWinCoins : 0);
        // For these only a rise is checked, not its size: a paid match must move all three and an
        // unpaid one none.
        for (const char* progress : {"matches", "xp", "victoryWins"}) {
            EXPECT_EQ(after[progress] > before[progress], x.paid) << progress;
        }
    }
}

// The same pair's private rooms pay up to the day's count; on the next day they pay again.
TEST_F(FairPlayTest, APairsRoomsPastTheDailyCountPayNothingUntilTheNextDay) {
    StartServer([](ServerConfig& config) {
        // With no minimum of turns, a match given up at once still pays, so the daily count alone
        // decides the outcome below.
        config.MinRewardedTurns = 0;
        config.PairMatchesPerDay = 2;
    });
    const int win = static_cast<int>(server_.Config().MatchWinCoins);
    const int play = static_cast<int>(server_.Config().MatchPlayCoins);
    struct Step {
        std::int64_t clock;
        int winnerCoins, loserCoins;
    };
    const std::int64_t today = velmora::testing::kTestProgressionMoment;
    // With a count of 2, the third match at the same moment pays nothing. A quarter of a day is
    // 21600 seconds, which is still the same day, so the fourth pays nothing either; a full day
    // later the pair is paid again.
    const Step steps[] = {{today, win, play},
                          {today, win, play},
                          {today, 0, 0},
                          {today + kDay / 4, 0, 0},
                          {today + kDay, win, play}};
    for (const Step& step : steps) {
        SetProgressionClock(step.clock);
        const json before = ProgressOfWinner();
        auto results = PlayRoomMatch(0);
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[b_.UserId]["coins"], step.winnerCoins) << step.clock;
        EXPECT_EQ(results[a_.UserId]["coins"], step.loserCoins) << step.clock;
        // The achievement count must rise exactly when coins are paid, so a match past the count
        // moves neither.
        EXPECT_EQ(ProgressOfWinner()["matches"] > before["matches"], step.winnerCoins > 0)
            << step.clock;
    }
}

// Reports and chat mutes through the operator's commands, against the server binary.
class ModerationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.Start();
        http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
        a_ = AuthenticateDevice(*http_, "device-moderation-a");
        b_ = AuthenticateDevice(*http_, "device-moderation-b");
        // c signs in but gets no socket: this player joins no match and serves as the outsider in
        // the report cases.
        c_ = AuthenticateDevice(*http_, "device-moderation-c");
        sa_ = std::make_unique<TestSocket>(loop_, server_.Endpoint(), a_.Token);
        sb_ = std::make_unique<TestSocket>(loop_, server_.Endpoint(), b_.Token);
        ASSERT_TRUE(sa_->Connected() && sb_->Connected());
    }

    // Hands back the status unchecked, because refused reports are tested as well as accepted
    // ones.
    std::pair<int, json> Report(const TestUser& from, const std::string& matchId,
                                const TestUser& target, const std::string& details) {
        return CallRpc(*http_, from, "report_player",
                       json{{"matchId", matchId},
                            {"targetUserId", target.UserId},
                            {"category", "chat_abuse"},
                            {"details", details}}
                           .dump());
    }

    // a's next chat line as b sees it, or a's match error: sent again until `accept` takes
    // what came back (a mute set by the command reaches the running server within seconds).
    json ChatUntil(const std::string& matchId, const std::function<bool(const json&)>& accept) {
        // Each attempt waits up to 5 seconds for an answer and then pauses for one, so a change
        // that does not arrive fails after about six minutes at most.
        for (int attempt = 0; attempt < 60; ++attempt) {
            sa_->Clear();
            sb_->Clear();
            sa_->SendMatch(matchId, 6, R"({"kind":"quick","value":"gg"})");
            // Both outcomes are read from a's own socket: a 110 is the relayed line and a 105 the
            // error.
            const auto answer = sa_->Wait(
                [](const json& m) {
                    return m.contains("match_data") &&
                           (m["match_data"]["opCode"] == 105 || m["match_data"]["opCode"] == 110);
                },
                std::chrono::seconds(5));
            if (answer) {
                // The payload is a JSON string inside the message, so it needs a parse of its own.
                const json body = json::parse((*answer)["match_data"]["data"].get<std::string>());
                if (accept(body)) return body;
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        // Becomes a JSON null, which the callers catch with is_object before they read a field.
        return nullptr;
    }

    ServerProcess server_;
    load::ClientLoop loop_{1};
    std::unique_ptr<load::HttpClient> http_;
    TestUser a_, b_, c_;
    std::unique_ptr<TestSocket> sa_, sb_;
};

// A report names a match that both sides sat in; the operator lists them newest first.
TEST_F(ModerationTest, ReportsNeedBothPlayersInTheMatchAndAreListedNewestFirst) {
    const std::string matchId = JoinedRoom(*http_, a_, *sa_, *sb_);
    struct Case {
        const TestUser* from;
        std::string matchId;
        const TestUser* target;
        int status;
        const char* code;
    };
    // An outsider who reports gets 403, while naming an outsider as the target gets 404. Reporting
    // oneself is an invalid argument even from inside the match.
    const Case cases[] = {
        {&a_, "m_nothing", &b_, 404, "match_not_found"},
        {&a_, "", &b_, 400, "invalid_argument"},
        {&c_, matchId, &b_, 403, "not_in_match"},
        {&a_, matchId, &c_, 404, "target_not_in_match"},
        {&a_, matchId, &a_, 400, "invalid_argument"},
    };
    for (const Case& x : cases) {
        // Every report that must fail carries the text "refused", so the listing can later show
        // that none of them was stored.
        const auto [status, body] = Report(*x.from, x.matchId, *x.target, "refused");
        EXPECT_EQ(status, x.status) << x.matchId << " " << body.dump();
        EXPECT_EQ(body["error"]["code"], x.code) << x.matchId;
    }
    EXPECT_EQ(Report(a_, matchId, b_, "first report").first, 200);
    sa_->SendMatch(matchId, 5);
    // Without this wait the next reports could still meet a running match, and the stored seats
    // would go untested.
    ASSERT_TRUE(sb_->WaitOp(107).has_value());
    // After the end the seats stored with the result decide.
    EXPECT_EQ(Report(c_, matchId, a_, "refused").second["error"]["code"], "not_in_match");
    EXPECT_EQ(Report(b_, matchId, a_, "second report\x1b[2J").first, 200);

    std::string listing;
    ASSERT_EQ(server_.RunCommand("reports", listing), 0) << listing;
    EXPECT_NE(listing.find("2 report(s)"), std::string::npos) << listing;
    EXPECT_NE(listing.find("does not keep match chat"), std::string::npos) << listing;
    // Only the escape byte turns into a question mark; the printable "[2J" after it stays.
    // Unreplaced, the sequence would clear the operator's screen.
    const auto second = listing.find("second report?[2J");
    const auto first = listing.find("first report");
    ASSERT_NE(second, std::string::npos) << listing;
    ASSERT_NE(first, std::string::npos) << listing;
    EXPECT_LT(second, first) << "newest first";
    EXPECT_EQ(listing.find("refused"), std::string::npos) << listing;
    EXPECT_EQ(listing.find('\x1b'), std::string::npos)
        << "no control character reaches the terminal";
}

// A muted player's chat is refused with the end of the mute, until the mute is lifted.
TEST_F(ModerationTest, AMutedPlayersChatIsRefusedWithTheMutesEnd) {
    const std::string matchId = JoinedRoom(*http_, a_, *sa_, *sb_);
    std::string output;
    // An unknown user and a negative length must both fail with exit code 1.
    EXPECT_EQ(server_.RunCommand("mute-chat u_nobody --hours 2", output), 1) << output;
    EXPECT_EQ(server_.RunCommand("mute-chat " + a_.UserId + " --hours -1", output), 1) << output;
    // Read before the command runs, so the mute cannot start earlier than this. Two hours are 7200
    // seconds, so the end must lie between 7200 and 7260 seconds after it, which leaves a minute
    // for the command to run.
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    ASSERT_EQ(server_.RunCommand("mute-chat " + a_.UserId + " --hours 2", output), 0) << output;
    // Lines relayed before the mute takes effect have no such code, so they are passed over and
    // the chat is sent again.
    const json refused =
        ChatUntil(matchId, [](const json& m) { return m.value("code", "") == "chat_muted"; });
    ASSERT_TRUE(refused.is_object()) << "the mute reached the server";
    EXPECT_EQ(refused["code"], "chat_muted");
    EXPECT_GE(refused["mutedUntil"].get<std::int64_t>(), before + 2 * 3600);
    EXPECT_LE(refused["mutedUntil"].get<std::int64_t>(), before + 2 * 3600 + 60);
    // ChatUntil cleared b's socket before its last attempt, so a 110 found here would come from
    // the refused line.
    EXPECT_FALSE(sb_->WaitOp(110, std::chrono::milliseconds(300)).has_value())
        << "nothing of a muted player is relayed";

    sb_->Clear();
    sb_->SendMatch(matchId, 6, R"({"kind":"quick","value":"hi"})");
    EXPECT_TRUE(sb_->WaitOp(110).has_value()) << "the other player still chats";

    // Zero hours lifts the mute, unlike the negative value refused above.
    ASSERT_EQ(server_.RunCommand("mute-chat " + a_.UserId + " --hours 0", output), 0) << output;
    // A relayed line is told from a refusal by its seq, so refusals that still come before the
    // lift takes effect lead to another attempt.
    const json relayed = ChatUntil(matchId, [](const json& m) { return m.contains("seq"); });
    ASSERT_TRUE(relayed.is_object()) << "the lifted mute reached the server";
    EXPECT_EQ(relayed["value"], "gg");
}

}  // namespace
}  // namespace velmora::server::testing
