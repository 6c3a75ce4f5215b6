/*
 * Drives a test server from the outside, over HTTP calls, match sockets and one raw connection,
 * and checks the answers and, in places, what its storage holds. A test first sets its
 * configuration, then starts the server, signs devices in, opens sockets with their tokens and
 * seats the players through a private room or the matchmaker. From there a test reacts to the
 * server's broadcasts: a turn message is answered with a draw, a playable card with a move. Match
 * messages come in an envelope whose data field is itself JSON text, so it is parsed a second
 * time. Waits return an optional, and an empty one means that the message did not come.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <thread>

#include "base/base64.hpp"
#include "protocol/procedures.hpp"
#include "server/common/session_token.hpp"
#include "server/common/unix_time.hpp"
#include "server/storage/storage.hpp"
#include "tests/server/test_server.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

// Colours as they stand in the messages. In a two-player room the first to join gets 0 and the
// second gets 2, so a colour cannot serve as an index into a list of two seats.
constexpr int kRed = 0;
constexpr int kYellow = 2;

// GoogleTest builds a new fixture object for each test, so the server, the client loop and the
// HTTP client are not shared between tests. The base is written with a leading :: because plain
// testing would here mean velmora::server::testing.
class ServerIntegration : public ::testing::Test {
  protected:
    // Has to run before User, Socket and Profile, which use http_ or the endpoint; http_ is null
    // until then. Tests change Config() before this call. The HTTP client is built after Start
    // because it is given the endpoint of the running server.
    void StartServer() {
        server_.Start();
        http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
    }

    // The device id decides the account: signing in again with the same id, even after a restart,
    // is expected to give the same user id.
    TestUser User(const std::string& device) { return AuthenticateDevice(*http_, device); }

    // A refused connection is reported as a failure that does not stop the test, and the socket is
    // returned all the same. Tests that expect a refusal therefore build a TestSocket themselves.
    // The socket works on loop_, so it must go before the fixture does; a local of the test body
    // does.
    std::unique_ptr<TestSocket> Socket(const TestUser& user) {
        auto socket = std::make_unique<TestSocket>(loop_, server_.Endpoint(), user.Token);
        EXPECT_TRUE(socket->Connected()) << socket->ConnectError();
        return socket;
    }

    // A private one-against-one room that both players joined: a is Red, b is Yellow.
    std::string StartRoomMatch(const TestUser& a, TestSocket& sa, TestSocket& sb) {
        // Creating the room yields an id but seats nobody, not even its creator; both players
        // still have to send match_join.
        const auto [status, room] = CallRpc(*http_, a, "create_private_room",
                                            R"({"players":2,"mode":"one_vs_one","quick":false})");
        EXPECT_EQ(status, 200);
        const std::string matchId = room.at("matchId");
        // The order of joining decides the colours, so sa has to join before sb. Tests built on
        // this helper rely on Red being a.
        EXPECT_EQ(sa.Request("match_join", {{"matchId", matchId}})["match"]["self"]["color"], kRed);
        EXPECT_EQ(sb.Request("match_join", {{"matchId", matchId}})["match"]["self"]["color"],
                  kYellow);
        // Both sockets are waited on, so that neither player acts before hearing of the start. A
        // snapshot with started false may come first and is passed over.
        for (TestSocket* s : {&sa, &sb}) {
            const auto started = s->Wait([](const json& m) {
                // The order of the checks matters: reading a key that is absent from a const json
                // object is undefined, so contains comes first, and the data is parsed once the
                // opcode says it is a snapshot.
                return m.contains("match_data") && m["match_data"]["opCode"] == 101 &&
                       json::parse(m["match_data"]["data"].get<std::string>())["started"] == true;
            });
            EXPECT_TRUE(started.has_value());
        }
        return matchId;
    }

    // The status is dropped. After a refused call the expected fields are simply absent from the
    // body, and the comparisons on them fail.
    json Profile(const TestUser& user) { return CallRpc(*http_, user, "profile_get").second; }

    // Sends raw bytes on a plain connection and returns everything the server answers
    // before it closes.
    std::string RawExchange(const std::string& bytes) {
        // The qualified name is needed: a plain RawExchange would find this member first and call
        // itself.
        return testing::RawExchange(server_.Endpoint().Port, bytes);
    }

    // Members are destroyed in reverse order, so the HTTP client and the client loop are gone
    // before the server is.
    TestServer server_;
    load::ClientLoop loop_{1};
    // A pointer, because the endpoint is known after the start and the client is replaced when the
    // server restarts.
    std::unique_ptr<load::HttpClient> http_;
};

// Red's socket alone steers the whole match, since the broadcasts about both seats reach it. The
// loop answers 104 with a draw and a playable 102 with the first legal pawn, counts each 103 and
// ends on 107. A card without legal pawns needs no answer, because the server passes the turn by
// itself.
TEST_F(ServerIntegration, TwoClientsPlayAWholeMatchThatLandsInProfilesAndStorage) {
    StartServer();
    const TestUser a = User("device-alpha-0001"), b = User("device-bravo-0001");
    auto sa = Socket(a), sb = Socket(b);
    const std::string matchId = StartRoomMatch(a, *sa, *sb);
    // Turns the colour named in a broadcast into the socket that has to act, since the message was
    // read on sa whichever seat it concerns.
    auto sender = [&](int color) { return color == kRed ? sa.get() : sb.get(); };
    int moves = 0;
    std::optional<json> ended;
    while (!ended) {
        const auto message = sa->Wait([](const json& m) {
            return m.contains("match_data") &&
                   (m["match_data"]["opCode"] == 102 || m["match_data"]["opCode"] == 103 ||
                    m["match_data"]["opCode"] == 104 || m["match_data"]["opCode"] == 107);
        });
        // Stops the test when the match stalls; without it the loop would read an empty optional.
        ASSERT_TRUE(message.has_value());
        const int op = (*message)["match_data"]["opCode"];
        const json body = json::parse((*message)["match_data"]["data"].get<std::string>());
        if (op == 104) sender(body["color"])->SendMatch(matchId, 1);
        if (op == 102 && !body["legalPawns"].empty()) {
            sender(body["color"])
                ->SendMatch(matchId, 2, json{{"pawnIndex", body["legalPawns"][0]}}.dump());
        }
        // Counts moves as broadcast, not cards drawn, to be compared with the stored moves at the
        // end.
        if (op == 103) ++moves;
        if (op == 107) ended = body;
    }
    EXPECT_EQ((*ended)["reason"], "finished");
    const bool redWon = (*ended)["winnerColor"] == kRed;
    sb->WaitOp(107);

    json winner, loser;
    // The profiles may be updated a little after the end is broadcast, so they are polled: 200
    // tries with 10 ms between them give at least 2 seconds. Running out of tries is no failure
    // here; the expectations below then report the stale values.
    for (int attempt = 0; attempt < 200; ++attempt) {
        winner = Profile(redWon ? a : b);
        loser = Profile(redWon ? b : a);
        if (winner["matches"] == 1 && loser["matches"] == 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(winner["wins"], 1);
    EXPECT_EQ(winner["winStreak"], 1);
    EXPECT_EQ(winner["finishedPawns"], 4);
    EXPECT_EQ(winner["xp"], 50);
    EXPECT_EQ(loser["losses"], 1);
    EXPECT_EQ(loser["xp"], 20);
    EXPECT_EQ(winner["rating"], 1000) << "casual matches leave the rating alone";
    // A finished match can no longer be joined by its id, not even by a player who sat in it.
    EXPECT_EQ(sa->Request("match_join", {{"matchId", matchId}})["error"]["code"],
              "match_not_found");

    // With the server stopped, what is read next comes from storage and not from the memory of a
    // running match.
    server_.Stop();
    const std::unique_ptr<Storage> storage = server_.OpenStorage();
    EXPECT_EQ(storage->MatchStatus(matchId), "finished");
    // Storage has to hold one entry for each 103 that was broadcast; cards that passed the turn
    // without a move add none.
    EXPECT_EQ(static_cast<int>(storage->MatchMoves(matchId).size()), moves);
}

// Compares snapshots taken before and after a row of refused requests, then brings Red to an
// unplayed card and repeats the check with requests that are wrong in that state.
TEST_F(ServerIntegration, RefusedRequestsAnswer105AndChangeNothing) {
    StartServer();
    const TestUser a = User("device-alpha-0002"), b = User("device-bravo-0002");
    auto sa = Socket(a), sb = Socket(b);
    const std::string matchId = StartRoomMatch(a, *sa, *sb);
    // The queue is cleared first, so that an earlier 105 cannot pass for the answer to this
    // request. The result is the error's code, or "no answer" when no 105 comes in time, which
    // shows up in the failed comparison.
    auto errorFor = [&](TestSocket& s, int op, const std::string& data) {
        s.Clear();
        s.SendMatch(matchId, op, data);
        const auto error = s.WaitOp(105);
        return error ? error->value("code", "") : "no answer";
    };
    sa->Clear();
    // Opcode 4 asks for a fresh snapshot, which comes back as 101. The Clear before it removes the
    // snapshots from the start of the match, which would otherwise be taken for the answer.
    sa->SendMatch(matchId, 4);
    const json before = *sa->WaitOp(101);

    // It is Red's turn and no card is drawn. Yellow's draw fails on the turn and Red's move on the
    // card, while a body that is not JSON gets invalid_body although there is no card either: the
    // body is checked before the state of the game.
    EXPECT_EQ(errorFor(*sb, 1, "{}"), "not_your_turn");
    EXPECT_EQ(errorFor(*sa, 2, R"({"pawnIndex":0})"), "no_card");
    EXPECT_EQ(errorFor(*sa, 2, "not json"), "invalid_body");
    EXPECT_EQ(errorFor(*sa, 99, "{}"), "unknown_opcode");
    sa->SendMatch(matchId, 4);
    const json after = *sa->WaitOp(101);
    // Just the fields that describe the game are compared. A snapshot also carries the countdown
    // of the turn, which goes on running between the two requests.
    for (const char* key : {"pawns", "turnColor", "turnNumber", "pendingRoll"}) {
        EXPECT_EQ(after[key], before[key]) << key;
    }

    // Play on until Red holds a card it can play; every broadcast reaches Red's socket.
    sa->Clear();
    // The loop below draws when it sees a 104, and the one that opened Red's turn may be gone
    // after the Clear, so Red's first draw is sent without waiting for it.
    sa->SendMatch(matchId, 1);
    json card;
    for (;;) {
        const auto message = sa->Wait([](const json& m) {
            return m.contains("match_data") &&
                   (m["match_data"]["opCode"] == 102 || m["match_data"]["opCode"] == 104);
        });
        ASSERT_TRUE(message.has_value());
        const json body = json::parse((*message)["match_data"]["data"].get<std::string>());
        TestSocket& owner = body["color"] == kRed ? *sa : *sb;
        if ((*message)["match_data"]["opCode"] == 104) {
            // Whichever seat has the turn draws at once, so that the match moves on until Red gets
            // a playable card.
            owner.SendMatch(matchId, 1);
        } else if (!body["legalPawns"].empty()) {
            // Red's playable card is kept and left unplayed, which is the state the checks below
            // need. Yellow's playable cards are played straight away so that the turn comes round
            // again.
            if (body["color"] == kRed) {
                card = body;
                break;
            }
            owner.SendMatch(matchId, 2, json{{"pawnIndex", body["legalPawns"][0]}}.dump());
        }
    }
    EXPECT_EQ(errorFor(*sa, 1, "{}"), "already_drawn");
    // Finds the lowest pawn index that is not legal. With legal pawns 0 and 2 the search stops at
    // 1; with 0, 1, 2 and 3 it stops at 4, which is no pawn of the seat, and the check below is
    // skipped.
    int illegal = 0;
    while (std::find(card["legalPawns"].begin(), card["legalPawns"].end(), illegal) !=
           card["legalPawns"].end()) {
        ++illegal;
    }
    if (illegal < 4) {
        EXPECT_EQ(errorFor(*sa, 2, json{{"pawnIndex", illegal}}.dump()), "illegal_pawn");
    }
    // The body is well formed, so an index outside the four pawns is answered like a pawn that
    // cannot move and not as invalid_body.
    EXPECT_EQ(errorFor(*sa, 2, R"({"pawnIndex":9})"), "illegal_pawn");
    // After the refused draw and moves the card must still be pending with its value, and playing
    // it must still work.
    sa->SendMatch(matchId, 4);
    EXPECT_EQ((*sa->WaitOp(101))["pendingRoll"], card["value"]);
    sa->SendMatch(matchId, 2, json{{"pawnIndex", card["legalPawns"][0]}}.dump());
    EXPECT_EQ((*sa->WaitOp(103))["pawnIndex"], card["legalPawns"][0]);
}

TEST_F(ServerIntegration, AnExpiredTurnIsPlayedByTheServer) {
    // Shortened before the start, and the test sends no draw at all, so the first card has to come
    // from the server when Red's time runs out.
    server_.Config().TurnSeconds = 1;
    StartServer();
    const TestUser a = User("device-alpha-0003"), b = User("device-bravo-0003");
    auto sa = Socket(a), sb = Socket(b);
    StartRoomMatch(a, *sa, *sb);
    const auto card = sa->WaitOp(102);
    ASSERT_TRUE(card.has_value());
    EXPECT_TRUE((*card)["automatic"].get<bool>());
    EXPECT_EQ((*card)["color"], kRed);
}

// The other seat's copy of a card may wait for company, but not for the move: with a card
// that can be played (a card that passes the turn travels with the turn change anyway),
// the other seat sees it while the drawer has not moved.
TEST_F(ServerIntegration, TheOtherSeatSeesADrawnCardBeforeAnyMove) {
    server_.Config().TurnSeconds = 60;  // no automatic move within the waits below
    StartServer();
    const TestUser a = User("device-alpha-0010"), b = User("device-bravo-0010");
    auto sa = Socket(a), sb = Socket(b);
    const std::string matchId = StartRoomMatch(a, *sa, *sb);
    // Index 0 is Red and index 1 is Yellow, so 1 - turn is the seat across.
    TestSocket* seats[2] = {sa.get(), sb.get()};
    // Red opens; after a card with no move the next turn (104) names its colour, which is the
    // same seat again after a six.
    for (int attempt = 0, turn = 0; attempt < 60; ++attempt) {
        TestSocket& mover = *seats[turn];
        TestSocket& other = *seats[1 - turn];
        // Both queues are emptied before the draw, so that a card or turn message left from an
        // earlier round is not read as belonging to this one.
        mover.Clear();
        other.Clear();
        mover.SendMatch(matchId, 1);
        const auto card = mover.WaitOp(102);
        ASSERT_TRUE(card.has_value());
        if ((*card)["legalPawns"].empty()) {
            const auto next = other.WaitOp(104);
            ASSERT_TRUE(next.has_value());
            turn = (*next)["color"] == kRed ? 0 : 1;
            continue;
        }
        // Takes the first message that is not a snapshot, whatever its opcode, and then requires
        // it to be the card. Waiting for 102 directly would also pass if something else had come
        // before it. Two seconds are far below the 60-second turn, so no automatic move can bring
        // the card along.
        const auto seen = other.Wait(
            [](const json& m) {
                return m.contains("match_data") && m["match_data"]["opCode"] != 101;
            },
            std::chrono::seconds(2));
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ((*seen)["match_data"]["opCode"], 102);
        return;
    }
    // Reached when 60 draws in a row left their seat without a move; the case under test never
    // came up, and that counts as a failure.
    FAIL() << "no playable card in 60 draws";
}

TEST_F(ServerIntegration, ADisconnectedSeatGoesToTheBotAndBackOnRejoin) {
    StartServer();
    const TestUser a = User("device-alpha-0004"), b = User("device-bravo-0004");
    auto sa = Socket(a), sb = Socket(b);
    const std::string matchId = StartRoomMatch(a, *sa, *sb);
    sb->Close();
    sb.reset();
    // Waits on Red's socket for a 106 about b with exactly these two flags. The test expects three
    // in turn: away but not yet played by the bot, away and played by the bot, then connected
    // again without the bot.
    auto status = [&](bool connected, bool bot) {
        return sa->Wait([&](const json& m) {
            if (!m.contains("match_data") || m["match_data"]["opCode"] != 106) return false;
            const json body = json::parse(m["match_data"]["data"].get<std::string>());
            return body["userId"] == b.UserId && body["connected"] == connected &&
                   body["botControlled"] == bot;
        });
    };
    EXPECT_TRUE(status(false, false).has_value());
    EXPECT_TRUE(status(false, true).has_value());

    // A new socket with the same token joins by the match id and gets its old colour back, so the
    // seat stayed b's while the bot played it.
    auto again = Socket(b);
    const json joined = again->Request("match_join", {{"matchId", matchId}});
    EXPECT_EQ(joined["match"]["self"]["color"], kYellow);
    // The rejoining socket is sent a 109 and a snapshot of the running match, with started already
    // true.
    EXPECT_TRUE(again->WaitOp(109).has_value());
    const auto snapshot = again->WaitOp(101);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_TRUE((*snapshot)["started"].get<bool>());
    EXPECT_TRUE(status(true, false).has_value());
}

// Bots never play on alone: with both players away nothing is played, the match ends as
// abandoned with no result for anyone, and a player who comes back learns of the end.
TEST_F(ServerIntegration, AMatchWithEveryPlayerAwayEndsAbandonedAndTheRejoinLearnsIt) {
    // Kept short so that the end comes well within the polling below, which lasts at least 10
    // seconds (500 times 20 ms).
    server_.Config().AllAwaySeconds = 3;
    StartServer();
    const TestUser a = User("device-alpha-0012"), b = User("device-bravo-0012");
    auto sa = Socket(a), sb = Socket(b);
    const std::string matchId = StartRoomMatch(a, *sa, *sb);
    sa->Close();
    sb->Close();
    sa.reset();
    sb.reset();

    // With both sockets closed nobody is left to hear of the end, so the test watches for it
    // through a storage handle of its own, opened while the server still runs.
    const std::unique_ptr<Storage> opened = server_.OpenStorage();
    Storage& storage = *opened;
    bool abandoned = false;
    for (int poll = 0; poll < 500 && !abandoned; ++poll) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        abandoned = storage.MatchStatus(matchId) == std::optional<std::string>("abandoned");
    }
    ASSERT_TRUE(abandoned);
    // The seat of a single absent player goes to the bot, as another test shows; here the empty
    // list of moves proves that no bot played for two absent ones.
    EXPECT_TRUE(storage.MatchMoves(matchId).empty()) << "no bot played while both were away";

    for (const TestUser* user : {&a, &b}) {
        auto again = Socket(*user);
        // The join is refused, because the match is gone, yet the same socket still receives the
        // 107 that tells how it ended.
        EXPECT_EQ(again->Request("match_join", {{"matchId", matchId}})["error"]["code"],
                  "match_not_found");
        const auto end = again->WaitOp(107);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ((*end)["reason"], "abandoned");
        // Red is colour 0, so "no winner" needs a value outside the colours.
        EXPECT_EQ((*end)["winnerColor"], -1);
        const json profile = Profile(*user);
        // An abandoned match is not counted as played, so besides wins and losses the number of
        // matches stays at 0.
        EXPECT_EQ(profile["matches"], 0);
        EXPECT_EQ(profile["wins"], 0);
        EXPECT_EQ(profile["losses"], 0);
    }
}

TEST_F(ServerIntegration, ARestartKeepsAccountsProfilesAndTheRunningMatch) {
    StartServer();
    const TestUser a = User("device-alpha-0005"), b = User("device-bravo-0005");
    // The country is sent in lower case and read back as "MA" after the restart, so the server
    // keeps it in upper case.
    EXPECT_EQ(CallRpc(*http_, a, "profile_update",
                      R"({"displayName":"Amal Q","avatarUrl":"","country":"ma","flag":""})")
                  .first,
              200);
    auto sa = Socket(a), sb = Socket(b);
    const std::string matchId = StartRoomMatch(a, *sa, *sb);
    // Play until one move has been applied.
    for (bool moved = false; !moved;) {
        const json turn = *sa->WaitOp(104);
        TestSocket& mover = turn["color"] == kRed ? *sa : *sb;
        mover.SendMatch(matchId, 1);
        const json card = *sa->WaitOp(102);
        if (!card["legalPawns"].empty()) {
            mover.SendMatch(matchId, 2, json{{"pawnIndex", card["legalPawns"][0]}}.dump());
            // Waiting for the broadcast makes sure that the move has been applied before a
            // snapshot is asked for.
            sa->WaitOp(103);
            moved = true;
        }
    }
    // Both requests are sent after the move was seen, so whichever answer the wait below picks up
    // already holds that move.
    sa->SendMatch(matchId, 4);
    sa->Clear();
    sa->SendMatch(matchId, 4);
    const json before = *sa->WaitOp(101);
    sa.reset();
    sb.reset();

    server_.Restart();
    // StartServer would start the server a second time, so after the restart the HTTP client alone
    // is rebuilt, with the endpoint read anew.
    http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
    const TestUser a2 = User("device-alpha-0005");
    // The same id means that the account was found again and not created anew for the device.
    EXPECT_EQ(a2.UserId, a.UserId);
    const json profile = Profile(a2);
    EXPECT_EQ(profile["displayName"], "Amal Q");
    EXPECT_EQ(profile["country"], "MA");

    auto sa2 = Socket(a2);
    // The id from before the restart can still be joined, so the running match itself came back
    // and not just its record. Yellow stays away from here on.
    EXPECT_EQ(sa2->Request("match_join", {{"matchId", matchId}})["match"]["matchId"], matchId);
    EXPECT_TRUE(sa2->WaitOp(109).has_value());
    const json after = *sa2->WaitOp(101);
    EXPECT_EQ(after["pawns"], before["pawns"]);
    EXPECT_EQ(after["turnColor"], before["turnColor"]);
    EXPECT_TRUE(after["started"].get<bool>());
}

// Each credential is wrong in one respect only: the time, the contents, the key or the kind of
// token.
TEST_F(ServerIntegration, TamperedExpiredAndWrongKeyCredentialsAreRefused) {
    StartServer();
    const TestUser user = User("device-alpha-0006");
    TokenSigner signer(server_.Secret());
    const std::int64_t now = UnixNow();
    // Signed with the server's own secret, so the signature holds. What is wrong is the third
    // value, the end of validity, which lies one second in the past.
    const std::string expired =
        signer.Sign({user.UserId, user.Username, now - 1, now - 100, TokenKind::Session});
    std::string tampered = user.Token;
    const auto dot = tampered.find('.');
    // The token has three parts joined by dots, and the payload is the middle one. In "h.pppp.s"
    // the first dot is at 1 and the last at 6, so the cut starts at 2 and takes 6 - 1 - 1 = 4
    // characters.
    auto payload =
        *engine::Base64UrlDecode(tampered.substr(dot + 1, tampered.rfind('.') - dot - 1));
    // Puts another user id into the payload, while the first and last parts of the token stay as
    // they were. The signature then no longer fits the contents.
    payload.replace(payload.find(user.UserId), user.UserId.size(), "u_000000000000000000000000");
    tampered = tampered.substr(0, dot + 1) + engine::Base64UrlEncode(payload) +
               tampered.substr(tampered.rfind('.'));
    // The claims are good for another 600 seconds; only the signing key differs from the server's.
    const std::string otherKey =
        TokenSigner(std::string(64, 'k'))
            .Sign({user.UserId, user.Username, now + 600, now, TokenKind::Session});
    // The refresh token is genuine and belongs to this user, but it is not a session token and so
    // must be refused like the others, both on HTTP and when a socket is opened.
    for (const std::string& token : {expired, tampered, otherKey, user.RefreshToken}) {
        EXPECT_EQ(CallRpc(*http_, TestUser{token, "", "", ""}, "profile_get").first, 401);
        TestSocket socket(loop_, server_.Endpoint(), token);
        EXPECT_FALSE(socket.Connected());
    }
    EXPECT_EQ(http_
                  ->Post("/v1/account/authenticate/device",
                         load::ServerKeyAuthorization("wrong-key-000000000"),
                         R"({"id":"device-alpha-0006"})")
                  .Status,
              401);
    // Refreshing is authorized with the server key, and the refresh token travels in the body. The
    // session token in the same place is refused below, so the two kinds cannot stand in for each
    // other in either direction.
    const auto refreshed = http_->Post("/v1/account/session/refresh",
                                       load::ServerKeyAuthorization("tesqmib-rawol-x4hj"),
                                       json{{"refreshToken", user.RefreshToken}}.dump());
    ASSERT_EQ(refreshed.Status, 200);
    EXPECT_EQ(json::parse(refreshed.Body)["userId"], user.UserId);
    EXPECT_EQ(http_
                  ->Post("/v1/account/session/refresh",
                         load::ServerKeyAuthorization("tesqmib-rawol-x4hj"),
                         json{{"refreshToken", user.Token}}.dump())
                  .Status,
              401);
    // The session is valid here, so the 501 speaks of the sign-in provider, which is not set up on
    // the test server, and not of the caller.
    const auto link =
        http_->Post("/v1/account/link/google", "Bearer " + user.Token, R"({"token":"anything"})");
    EXPECT_EQ(link.Status, 501);
    EXPECT_EQ(json::parse(link.Body)["error"]["code"], "not_configured");
}

// A session token the server signed for a user id that has no account (a database replaced
// under a running secret): every endpoint of a session token refuses it as it refuses a bad
// token, while the same endpoint answers a real account otherwise.
TEST_F(ServerIntegration, EveryEndpointRefusesATokenOfAnAccountThatDoesNotExist) {
    StartServer();
    const TestUser user = User("device-ghost-0001");
    const std::int64_t now = UnixNow();
    // Signed with the server's own secret and not yet expired, so the account that does not exist
    // is the one ground left for refusing it.
    const std::string ghost = TokenSigner(server_.Secret())
                                  .Sign({"u_000000000000000000000000", "ghost", now + 600, now,
                                         TokenKind::Session, std::string(32, 'a')});
    std::vector<std::pair<std::string, std::string>> endpoints;  // method, target
    // Reads the ids from the server's own list, so a procedure added to that list is checked here
    // without a change to the test.
    for (const std::string_view procedure : networking::procedure::kAllIds) {
        endpoints.emplace_back("POST", "/v1/rpc/" + std::string(procedure));
    }
    for (const char* target :
         {"/v1/friend", "/v1/friend/delete", "/v1/friend/block", "/v1/notification/delete",
          "/v1/account/link/google", "/v1/account/link/apple"}) {
        endpoints.emplace_back("POST", target);
    }
    endpoints.emplace_back("GET", "/v1/friend");
    endpoints.emplace_back("GET", "/v1/notification");
    for (const auto& [method, target] : endpoints) {
        // The two names come from a structured binding, which a lambda cannot capture by a plain
        // [&] before C++20, hence the captures with an initializer.
        const auto call = [&, &method = method, &target = target](const std::string& token) {
            return method == "GET" ? http_->Get(target, "Bearer " + token)
                                   : http_->Post(target, "Bearer " + token, "{}");
        };
        // The empty body may well be refused for other reasons; what counts is that a real account
        // does not get 401. This shows that the 401 below comes from the account and not from the
        // endpoint or the request.
        EXPECT_NE(call(user.Token).Status, 401) << method << " " << target;
        const load::HttpResult refused = call(ghost);
        EXPECT_EQ(refused.Status, 401) << method << " " << target;
        const json body = json::parse(refused.Body, nullptr, false);
        EXPECT_EQ(body["error"]["code"], "unauthorized") << method << " " << target;
    }
}

// Builds a matchmaker_add request. The query says what the player looks for; the properties are
// what the queries of other tickets are checked against. Equal minimum and maximum ask for exactly
// that many players. The ranked property is text, not a boolean: "true" for the queue "ranked" and
// "false" for another.
json Ticket(const std::string& query, const std::string& mode, const std::string& queue,
            const std::string& region, int skill, int players) {
    return {{"query", query},
            {"minCount", players},
            {"maxCount", players},
            {"stringProperties",
             {{"mode", mode},
              {"queue", queue},
              {"ranked", queue == "ranked" ? "true" : "false"},
              {"region", region}}},
            {"numericProperties", {{"skill", skill}}}};
}

TEST_F(ServerIntegration, TheMatchmakerPairsTheExampleQueriesAndJoinsByToken) {
    StartServer();
    // Terms with a plus must hold, while the region has none and is a mere preference. The skill
    // window runs from 1125 to 1275: 1200 and 1250 fall inside it, 1300 does not.
    const std::string rankedQuery =
        "+properties.mode:one_vs_one +properties.queue:ranked properties.region:mena^3 "
        "+properties.skill:>=1125 +properties.skill:<=1275";
    const TestUser a = User("device-alpha-0007"), b = User("device-bravo-0007"),
                   c = User("device-charl-0007");
    auto sa = Socket(a), sb = Socket(b), sc = Socket(c);
    EXPECT_TRUE(
        sa->Request("matchmaker_add", Ticket(rankedQuery, "one_vs_one", "ranked", "mena", 1200, 2))
            .contains("matchmaker_ticket"));
    // Skill 1300 is outside the first ticket's window: no match.
    sc->Request("matchmaker_add", Ticket("+properties.mode:one_vs_one +properties.queue:ranked",
                                         "one_vs_one", "ranked", "global", 1300, 2));
    // The query of the third ticket has no skill term and would accept the first player, but the
    // first player's query excludes 1300. Both sides have to agree, so for 100 ms nothing may
    // arrive.
    EXPECT_FALSE(sa->Wait([](const json& m) { return m.contains("matchmaker_matched"); },
                          std::chrono::milliseconds(100)));
    // The region is "global" and not the preferred "mena", and the two tickets are paired all the
    // same.
    sb->Request("matchmaker_add", Ticket(rankedQuery, "one_vs_one", "ranked", "global", 1250, 2));
    const auto matchedA = sa->Wait([](const json& m) { return m.contains("matchmaker_matched"); });
    const auto matchedB = sb->Wait([](const json& m) { return m.contains("matchmaker_matched"); });
    ASSERT_TRUE(matchedA && matchedB);
    const std::string matchId = (*matchedA)["matchmaker_matched"]["matchId"];
    EXPECT_EQ((*matchedB)["matchmaker_matched"]["matchId"], matchId);
    // Neither matched player has joined yet, and still a third one finds the match full: the seats
    // are held for the players who were matched.
    EXPECT_EQ(sc->Request("match_join", {{"matchId", matchId}})["error"]["code"], "match_full");

    const std::string tokenA = (*matchedA)["matchmaker_matched"]["token"];
    // A join token works for the player it was given to. The attempt by the other player must not
    // use it up either, since its owner joins with the same token on the next line.
    EXPECT_EQ(sb->Request("match_join", {{"token", tokenA}})["error"]["code"], "token_expired");
    EXPECT_EQ(sa->Request("match_join", {{"token", tokenA}})["match"]["matchId"], matchId);
    sb->Request("match_join", {{"token", (*matchedB)["matchmaker_matched"]["token"]}});
    const auto started = sa->Wait([](const json& m) {
        return m.contains("match_data") && m["match_data"]["opCode"] == 101 &&
               json::parse(m["match_data"]["data"].get<std::string>())["started"] == true;
    });
    EXPECT_TRUE(started.has_value());

    // Four casual four-player tickets make one match.
    std::vector<std::unique_ptr<TestSocket>> four;
    // The sockets are kept in the vector so that the earlier players stay connected while the
    // later ones are still adding their tickets.
    for (int i = 0; i < 4; ++i) {
        four.push_back(Socket(User("device-four-000" + std::to_string(i))));
        four.back()->Request("matchmaker_add",
                             Ticket("+properties.mode:four_player +properties.queue:casual",
                                    "four_player", "casual", "global", 1000, 4));
    }
    std::set<std::string> ids;
    for (auto& socket : four) {
        const auto matched =
            socket->Wait([](const json& m) { return m.contains("matchmaker_matched"); });
        ASSERT_TRUE(matched.has_value());
        ids.insert((*matched)["matchmaker_matched"]["matchId"].get<std::string>());
        EXPECT_EQ((*matched)["matchmaker_matched"]["users"].size(), 4u);
    }
    // The set keeps equal ids once, so a size of 1 means that the four players were sent to the
    // same match.
    EXPECT_EQ(ids.size(), 1u);
    // The term names a property but gives no value for it, so the query cannot be read and the
    // ticket is refused.
    EXPECT_EQ(sc->Request("matchmaker_add", {{"query", "+properties.mode"}})["error"]["code"],
              "invalid_argument");
}

TEST_F(ServerIntegration, ACasualTicketIsFilledWithServerBotsWhenTheOptionIsOn) {
    // The test adds a single ticket, so the match can come about only when the server fills the
    // second seat after this wait.
    server_.Config().BotFillSeconds = 1;
    StartServer();
    const TestUser a = User("device-alpha-0011");
    auto sa = Socket(a);
    sa->Request("matchmaker_add", Ticket("+properties.mode:one_vs_one +properties.queue:casual",
                                         "one_vs_one", "casual", "global", 1000, 2));
    const auto matched = sa->Wait([](const json& m) { return m.contains("matchmaker_matched"); });
    ASSERT_TRUE(matched.has_value());
    EXPECT_EQ((*matched)["matchmaker_matched"]["users"].size(), 2u);
    sa->Request("match_join", {{"token", (*matched)["matchmaker_matched"]["token"]}});
    // One join is enough for the start, so the bot's seat does not wait for anyone to join.
    const auto started = sa->Wait([](const json& m) {
        return m.contains("match_data") && m["match_data"]["opCode"] == 101 &&
               json::parse(m["match_data"]["data"].get<std::string>())["started"] == true;
    });
    ASSERT_TRUE(started.has_value());
    const json players =
        json::parse((*started)["match_data"]["data"].get<std::string>())["players"];
    EXPECT_EQ(players[1]["botControlled"], true);
    EXPECT_EQ(players[0]["botControlled"], false);
}

// Waits until the match has started and returns the body of that snapshot, already parsed, or a
// null json when none comes in time.
json StartedSnapshot(TestSocket& socket) {
    const auto started = socket.Wait([](const json& m) {
        return m.contains("match_data") && m["match_data"]["opCode"] == 101 &&
               json::parse(m["match_data"]["data"].get<std::string>())["started"] == true;
    });
    return started ? json::parse((*started)["match_data"]["data"].get<std::string>()) : json{};
}

// Two players in a quick four-player search start, after the wait, with server bots in the
// two free seats; a ranked search waiting as long gets none.
TEST_F(ServerIntegration, AQuickFourPlayerSearchIsFilledWithServerBotsAfterTheWait) {
    StartServer();  // the default wait: 20 s of match ticks, 1 s at the test server's tick rate
    const TestUser a = User("device-alpha-0030"), b = User("device-bravo-0030"),
                   c = User("device-charl-0030");
    auto sa = Socket(a), sb = Socket(b), sc = Socket(c);
    // The ranked ticket goes in first, so by the time the casual players are matched it has waited
    // at least as long as they have.
    sc->Request("matchmaker_add", Ticket("+properties.mode:one_vs_one +properties.queue:ranked",
                                         "one_vs_one", "ranked", "global", 1000, 2));
    for (TestSocket* s : {sa.get(), sb.get()}) {
        s->Request("matchmaker_add", Ticket("+properties.mode:four_player +properties.queue:casual",
                                            "four_player", "casual", "global", 1000, 4));
    }
    std::set<std::string> ids;
    for (TestSocket* s : {sa.get(), sb.get()}) {
        const auto matched =
            s->Wait([](const json& m) { return m.contains("matchmaker_matched"); });
        ASSERT_TRUE(matched.has_value());
        EXPECT_EQ((*matched)["matchmaker_matched"]["users"].size(), 4u);
        ids.insert((*matched)["matchmaker_matched"]["matchId"].get<std::string>());
        // Each player joins with the token from their own message; the match starts once both have
        // done so, as the other two seats belong to bots.
        s->Request("match_join", {{"token", (*matched)["matchmaker_matched"]["token"]}});
    }
    EXPECT_EQ(ids.size(), 1u) << "the two waiting players share one match";
    const json snapshot = StartedSnapshot(*sa);
    ASSERT_EQ(snapshot["players"].size(), 4u);
    int bots = 0;
    // A bool adds 0 or 1, so the sum is the number of seats played by bots: two of the four.
    for (const json& player : snapshot["players"]) bots += player["botControlled"].get<bool>();
    EXPECT_EQ(bots, 2);
    EXPECT_FALSE(sc->Wait([](const json& m) { return m.contains("matchmaker_matched"); },
                          std::chrono::milliseconds(200)))
        << "ranked searches never get bots";
}

// The plates read what the player saved in the profile, and the first turn's countdown
// starts from the whole turn, not from 0.
TEST_F(ServerIntegration, TheStartedSnapshotCarriesDisplayNamesAndTheFirstTurnsTime) {
    StartServer();
    const TestUser a = User("device-alpha-0031"), b = User("device-bravo-0031");
    ASSERT_EQ(CallRpc(*http_, a, "profile_update",
                      R"({"displayName":"Amal Q","avatarUrl":"","country":"ma","flag":""})")
                  .first,
              200);
    ASSERT_EQ(CallRpc(*http_, b, "profile_get").first, 200);
    auto sa = Socket(a), sb = Socket(b);
    const auto [status, room] = CallRpc(*http_, a, "create_private_room",
                                        R"({"players":2,"mode":"one_vs_one","quick":false})");
    ASSERT_EQ(status, 200);
    // The creator joins first and so takes seat 0, which is why the saved name is looked for in
    // the first entry of players.
    sa->Request("match_join", {{"matchId", room.at("matchId")}});
    sb->Request("match_join", {{"matchId", room.at("matchId")}});
    const json snapshot = StartedSnapshot(*sb);
    ASSERT_EQ(snapshot["players"].size(), 2u);
    EXPECT_EQ(snapshot["players"][0]["displayName"], "Amal Q");
    EXPECT_EQ(snapshot["players"][0]["username"], a.Username);
    EXPECT_EQ(snapshot["players"][1]["displayName"], "")
        << "no saved name: the plate shows username";
    // The snapshot counts in ticks, five for each configured second, so a turn of 60 seconds would
    // show 300. Equality means that no tick of the first turn has been spent yet.
    EXPECT_EQ(snapshot["turnTicksRemaining"], server_.Config().TurnSeconds * 5);
}

// The end of a ranked match tells each player the rating change, the experience gained and
// the coins paid.
TEST_F(ServerIntegration, TheMatchEndSaysWhatEachPlayerGained) {
    // One player gives up before anyone has drawn a card, so the minimum is lowered to 0 for such
    // a short match to be rewarded.
    server_.Config().MinRewardedTurns = 0;
    StartServer();
    const TestUser a = User("device-alpha-0032"), b = User("device-bravo-0032");
    auto sa = Socket(a), sb = Socket(b);
    std::string matchId;
    for (TestSocket* s : {sa.get(), sb.get()}) {
        s->Request("matchmaker_add", Ticket("+properties.mode:one_vs_one +properties.queue:ranked",
                                            "one_vs_one", "ranked", "global", 1000, 2));
    }
    for (TestSocket* s : {sa.get(), sb.get()}) {
        const auto matched =
            s->Wait([](const json& m) { return m.contains("matchmaker_matched"); });
        ASSERT_TRUE(matched.has_value());
        matchId = (*matched)["matchmaker_matched"]["matchId"];
        s->Request("match_join", {{"token", (*matched)["matchmaker_matched"]["token"]}});
    }
    // The result is not needed; the call holds the test back until the match has started, so that
    // the request below reaches a running game.
    StartedSnapshot(*sa);
    // With opcode 5 the first player gives up the match, and the second wins as the last player
    // left.
    sa->SendMatch(matchId, 5);
    const auto ended = sb->WaitOp(107);
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ((*ended)["reason"], "last_player");
    EXPECT_TRUE((*ended)["ranked"].get<bool>());
    // The results are looked up by user id, so the test does not depend on the order of the seats.
    // The size check also catches two entries for the same user.
    std::map<std::string, json> gains;
    for (const json& seat : (*ended)["results"]) gains[seat["userId"]] = seat;
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_EQ(gains[b.UserId]["ratingChange"], 16);
    EXPECT_EQ(gains[b.UserId]["xpGained"], 50);
    EXPECT_EQ(gains[a.UserId]["ratingChange"], -16);
    EXPECT_EQ(gains[a.UserId]["xpGained"], 20);
    // The coins are compared with the configuration and not with fixed numbers, so the test
    // follows a change of the default amounts.
    EXPECT_EQ(gains[b.UserId]["coins"], server_.Config().MatchWinCoins);
    EXPECT_EQ(gains[a.UserId]["coins"], server_.Config().MatchPlayCoins);
    // The change told in the last message has to agree with the saved profile: 1000 at the start
    // plus 16 gives 1016.
    EXPECT_EQ(Profile(b)["rating"], 1016);
}

TEST_F(ServerIntegration, RoomsAreFoundByCode) {
    StartServer();
    const TestUser a = User("device-alpha-0008"), b = User("device-bravo-0008"),
                   c = User("device-charl-0008");
    const auto [status, room] = CallRpc(*http_, a, "create_private_room",
                                        R"({"players":2,"mode":"one_vs_one","quick":true})");
    ASSERT_EQ(status, 200);
    const std::string code = room["roomCode"];
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_of("01OIL"), std::string::npos);
    // Imitates a code typed by hand, in lower case and with spaces around it; the server has to
    // trim it and ignore the case. The cast to unsigned char is needed because tolower is
    // undefined for negative values other than EOF.
    std::string typed = "  " + code + " ";
    for (char& ch : typed) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const auto [found, byCode] =
        CallRpc(*http_, b, "join_room_by_code", json{{"code", typed}}.dump());
    EXPECT_EQ(found, 200);
    EXPECT_EQ(byCode["matchId"], room["matchId"]);
    const auto missing = CallRpc(*http_, b, "join_room_by_code", R"({"code":"ZZZZZZ"})");
    EXPECT_EQ(missing.first, 404);
    EXPECT_EQ(missing.second["error"]["code"], "room_not_found");
    // Three players do not fit the one_vs_one mode, so the room is refused before it exists.
    EXPECT_EQ(
        CallRpc(*http_, a, "create_private_room", R"({"players":3,"mode":"one_vs_one"})").first,
        400);

    auto sa = Socket(a), sb = Socket(b), sc = Socket(c);
    sa->Request("match_join", {{"matchId", room["matchId"]}});
    sb->Request("match_join", {{"matchId", room["matchId"]}});
    EXPECT_EQ(sc->Request("match_join", {{"matchId", room["matchId"]}})["error"]["code"],
              "match_full");
    // The same full room is reported differently by the two ways in: match_full on the socket, and
    // room_full with status 409 on the lookup by code.
    const auto full = CallRpc(*http_, c, "join_room_by_code", json{{"code", code}}.dump());
    EXPECT_EQ(full.first, 409);
    EXPECT_EQ(full.second["error"]["code"], "room_full");
    EXPECT_EQ(CallRpc(*http_, b, "join_room_by_code", json{{"code", code}}.dump()).first, 200)
        << "a seated player finds the room again";
}

TEST_F(ServerIntegration, BadInputIsRefusedWhileOtherMatchesGoOn) {
    // Small limits make the flood below short. Of 100 pings sent at once about 20 fit the burst,
    // and the 80 or so that are refused exceed the 50 after which the socket is closed.
    server_.Config().SocketMessagesPerSecond = 20;
    server_.Config().SocketBurst = 20;
    server_.Config().SocketFloodDisconnect = 50;
    StartServer();
    const TestUser a = User("device-alpha-0009"), b = User("device-bravo-0009");
    auto sa = Socket(a), sb = Socket(b);
    const std::string matchId = StartRoomMatch(a, *sa, *sb);

    const TestUser m = User("device-malic-0009");
    auto bad = Socket(m);
    // Malformed text is answered with an error and the socket stays open; the next request on it
    // still gets its own answer.
    bad->SendText("{not json");
    EXPECT_EQ((*bad->Wait([](const json& e) { return e.contains("error"); }))["error"]["code"],
              "invalid_argument");
    bad->SendText(R"({"match_data_send":{"matchId":"m_x","opCode":1,"data":"{}"}})");
    EXPECT_EQ((*bad->Wait([](const json& e) { return e.contains("error"); }))["error"]["code"],
              "not_in_match");
    for (int i = 0; i < 100; ++i) bad->SendText(R"({"ping":{}})");
    EXPECT_TRUE(bad->Wait(
        [](const json& e) { return e.contains("error") && e["error"]["code"] == "rate_limited"; }));
    EXPECT_TRUE(bad->WaitClosed());
    // The reason begins with the close code, and 1008 is the WebSocket code for a policy
    // violation.
    EXPECT_EQ(bad->CloseReason().substr(0, 4), "1008");

    auto big = Socket(m);
    // The padding alone is 70 * 1024 = 71680 bytes, above the limit of 65536. The raw string ends
    // right after the quote that opens the pad value, so the closing quote and braces are added by
    // hand.
    big->SendText(R"({"ping":{"pad":")" + std::string(70 * 1024, 'x') + "\"}}");
    EXPECT_TRUE(big->WaitClosed()) << "a message over 64 KiB closes the socket";

    // The queue is emptied first, so the card waited for comes after the bad traffic on the other
    // sockets.
    sa->Clear();
    sa->SendMatch(matchId, 1);
    EXPECT_TRUE(sa->WaitOp(102).has_value()) << "the other match goes on";
}

TEST_F(ServerIntegration, ProceduresValidateTheirInput) {
    StartServer();
    const TestUser a = User("device-alpha-0010"), b = User("device-bravo-0010");
    // One refused call: the procedure, its body, and the HTTP status and error code that must come
    // back.
    struct Case {
        const char* Id;
        const char* Body;
        int Status;
        const char* Code;
    };
    const Case cases[] = {
        {"no_such_procedure", "{}", 404, "not_found"},
        {"tournament_unregister", "{}", 409, "not_registered"},
        {"profile_get", "[1,2]", 400, "invalid_json"},
        {"profile_update", R"({"displayName":"ab"})", 400, "invalid_argument"},
        {"profile_update", R"({"country":"XX"})", 400, "invalid_argument"},
        {"profile_update", R"({"avatarUrl":"http://x.example/a.png"})", 400, "invalid_argument"},
        {"profile_update", R"({"displayName":5})", 400, "invalid_argument"},
        {"voice_ticket", R"({"matchId":"m_nothing","scope":"all"})", 404, "match_not_found"},
        {"report_player", R"({"matchId":"m","targetUserId":"","category":"x"})", 400,
         "invalid_argument"},
    };
    for (const Case& c : cases) {
        const auto [status, body] = CallRpc(*http_, a, c.Id, c.Body);
        EXPECT_EQ(status, c.Status) << c.Id << " " << c.Body;
        EXPECT_EQ(body["error"]["code"], c.Code) << c.Id << " " << c.Body;
    }
    auto sa = Socket(a), sb = Socket(b);
    const std::string matchId = StartRoomMatch(a, *sa, *sb);
    // The report names a real match in which both players sit. Sending the same text twice is no
    // error: the second answer merely says that it is a duplicate.
    const std::string report = json{{"matchId", matchId},
                                    {"targetUserId", b.UserId},
                                    {"category", "chat_abuse"},
                                    {"details", "Reported from in-match chat."}}
                                   .dump();
    EXPECT_EQ(CallRpc(*http_, a, "report_player", report).second["duplicate"], false);
    EXPECT_EQ(CallRpc(*http_, a, "report_player", report).second["duplicate"], true);

    EXPECT_EQ(CallRpc(*http_, a, "push_status").second["registered"], false);
    // The token is registered with spaces around it and removed without them further down, so the
    // server has to trim it when storing it.
    EXPECT_EQ(
        CallRpc(*http_, a, "push_register",
                R"({"token":" tok-1 ","platform":"android","appVersion":"1","locale":"English"})")
            .second["registered"],
        true);
    EXPECT_EQ(CallRpc(*http_, a, "push_status").second["registered"], true);
    EXPECT_EQ(CallRpc(*http_, a, "push_unregister", R"({"token":"tok-1"})").second["registered"],
              false);
    EXPECT_EQ(CallRpc(*http_, a, "push_status").second["registered"], false);

    const json home = CallRpc(*http_, a, "player_home").second;
    EXPECT_EQ(home["profile"]["playerId"], a.UserId);
    EXPECT_EQ(home["dailyMissions"]["missions"].size(), 3u);
    const json config = CallRpc(*http_, a, "bootstrap").second["config"];
    EXPECT_EQ(config["minVersion"], 1);
    EXPECT_EQ(config["maintenance"], false);

    // Asked for by a player seated in the match; the table above shows the same procedure
    // answering 404 for an unknown match.
    const auto ticket =
        CallRpc(*http_, a, "voice_ticket", json{{"matchId", matchId}, {"scope", "team"}}.dump());
    EXPECT_EQ(ticket.first, 200);
    EXPECT_EQ(ticket.second["ticket"].get<std::string>().size(), 64u);

    // The gateway spends the ticket once, for its own match; nothing else opens a room.
    const std::string exchange = json{{"ticket", ticket.second["ticket"]}}.dump();
    // The authorization is left empty: the ticket in the body is the whole credential for this
    // call.
    const auto first = http_->Post("/api/voice/token", "", exchange);
    ASSERT_EQ(first.Status, 200) << first.Body;
    const json room = json::parse(first.Body);
    EXPECT_EQ(room["url"], "wss://127.0.0.1:" + std::to_string(server_.Port()) + "/v1/voice");
    EXPECT_FALSE(room["token"].get<std::string>().empty());
    // A spent ticket, an unknown one, an empty one and a body without one get the same status and
    // code, so the answer does not tell them apart.
    for (const std::string& body : {exchange, std::string(R"({"ticket":"0123"})"),
                                    std::string(R"({"ticket":""})"), std::string("{}")}) {
        const auto again = http_->Post("/api/voice/token", "", body);
        EXPECT_EQ(again.Status, 403) << body;
        EXPECT_EQ(json::parse(again.Body)["error"]["code"], "voice_ticket_refused") << body;
    }
}

// The remote configuration turns voice off for the clients, and the server keeps it off for
// any client that would ask all the same.
TEST_F(ServerIntegration, VoiceTurnedOffInTheRemoteConfigurationGivesNoTicket) {
    server_.Config().VoiceEnabled = false;
    StartServer();
    const TestUser a = User("device-alpha-0014"), b = User("device-bravo-0014");
    EXPECT_EQ(CallRpc(*http_, a, "bootstrap").second["config"]["voiceEnabled"], false);
    auto sa = Socket(a), sb = Socket(b);
    const std::string matchId = StartRoomMatch(a, *sa, *sb);
    // The match is running and the player sits in it, so the refusal can come from the setting
    // alone.
    const auto [status, body] =
        CallRpc(*http_, a, "voice_ticket", json{{"matchId", matchId}, {"scope", "all"}}.dump());
    EXPECT_EQ(status, 403);
    EXPECT_EQ(body["error"]["code"], "voice_disabled");
}

// A generated user name has no characters that are read for one another (0 and o, 1, l and i).
TEST_F(ServerIntegration, GeneratedUserNamesAvoidLookAlikeCharacters) {
    StartServer();
    const std::string readable = "abcdefghjkmnpqrstuvwxyz23456789";
    std::set<std::string> names;
    for (int i = 0; i < 40; ++i) {
        const std::string name = User("device-readable-" + std::to_string(1000 + i)).Username;
        names.insert(name);
        // Thirteen characters are the seven of "player_" and six generated ones.
        ASSERT_EQ(name.size(), 13u) << name;
        EXPECT_EQ(name.rfind("player_", 0), 0u) << name;
        // The search starts at position 7, after the prefix, which itself contains an l and would
        // fail the check.
        EXPECT_EQ(name.find_first_not_of(readable, 7), std::string::npos) << name;
    }
    // Six characters out of 31 give about 887 million names, so a repeat among 40 would point to a
    // fault in the generator rather than to chance.
    EXPECT_EQ(names.size(), 40u);
}

// Display names are letters (with their marks), decimal digits, the ASCII space and _ - .,
// by Unicode category: symbols, emoji, other spaces, invisible and unassigned characters are
// refused, in every script alike.
TEST_F(ServerIntegration, DisplayNamesFollowTheirUnicodeCategories) {
    StartServer();
    const TestUser a = User("device-alpha-0013");
    const std::pair<const char*, bool> names[] = {
        {R"("Amal Q")", true},
        {R"("\u0633\u0627\u0631\u0629")", true},              // Arabic letters
        {R"("Zoe\u0308 7")", true},                           // e with a combining diaeresis
        {R"("\u0939\u093F\u0928\u094D\u0926\u0940")", true},  // Devanagari with vowel signs
        {R"("ab\uD83D\uDE00cd")", false},                     // emoji
        {R"("ab\u20ACcd")", false},                           // currency symbol
        {R"("ab\u00A9cd")", false},                           // other symbol
        {R"("abcd\uDB40\uDC41")", false},                     // tag character (format, invisible)
        {R"("ab\u200Dcd")", false},                           // zero-width joiner
        {R"("ab\u00A0cd")", false},                           // no-break space
        {R"("ab\u3164cd")", false},  // Hangul filler: a letter drawn as nothing
        {R"("ab\u0378cd")", false},  // unassigned
        {R"("ab\u0007cd")", false},  // control
        {R"("\u0308abc")", false},   // a mark on nothing
    };
    for (const auto& [name, valid] : names) {
        // Parsing turns the escapes into the real characters before the body is built, so the
        // server judges the name itself and not its spelling.
        const std::string body = json{{"displayName", json::parse(name)}}.dump();
        const auto [status, answer] = CallRpc(*http_, a, "profile_update", body);
        EXPECT_EQ(status, valid ? 200 : 400) << name;
        if (!valid) {
            EXPECT_EQ(answer["error"]["code"], "invalid_argument") << name;
        }
    }
}

// Where the server and docs/protocol.md disagreed: whole numbers written with a fraction, the
// room's default mode, a numeric cid, the parser's messages, the 431 code, controls in chat.
TEST_F(ServerIntegration, RequestsAreReadAsTheDocumentSays) {
    StartServer();
    const TestUser a = User("device-alpha-0014"), b = User("device-bravo-0014");
    struct RoomCase {
        const char* Body;
        int Status;
    };
    // A number is judged by its value, so 2.0 passes while 2.5 and the text "2" do not. The third
    // row fails because of the mode it leaves out: four players are accepted in the row above,
    // where four_player is named, so the default must be another mode.
    const RoomCase rooms[] = {
        {R"({"players":2.0,"mode":"one_vs_one"})", 200},
        {R"({"players":4.0,"mode":"four_player"})", 200},
        {R"({"players":4})", 400},
        {R"({"players":2.5})", 400},
        {R"({"players":"2"})", 400},
    };
    for (const RoomCase& c : rooms) {
        const auto [status, answer] = CallRpc(*http_, a, "create_private_room", c.Body);
        EXPECT_EQ(status, c.Status) << c.Body;
    }
    const auto wrongType = CallRpc(*http_, a, "create_private_room", R"({"players":"2"})").second;
    EXPECT_EQ(wrongType["error"]["message"],
              "CreateRoomRequest field \"players\": expected int, got string");

    auto sa = Socket(a), sb = Socket(b);
    // The cid is a number where text is expected. The request is refused, and the answer carries
    // no cid at all rather than echoing the bad one.
    sa->SendText(R"({"cid":5,"ping":{}})");
    const auto refused = sa->Wait([](const json& e) { return e.contains("error"); });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ((*refused)["error"]["code"], "invalid_argument");
    EXPECT_FALSE(refused->contains("cid"));

    const json ticket =
        sa->Request("matchmaker_add", {{"query", "*"}, {"minCount", 2.0}, {"maxCount", 2.0}});
    EXPECT_TRUE(ticket.contains("matchmaker_ticket")) << ticket.dump();
    // For a nested value the message gives the whole path, stringProperties.mode, and also the
    // value that was found.
    const json badTicket = sa->Request("matchmaker_add", {{"stringProperties", {{"mode", 5}}}});
    EXPECT_EQ(
        badTicket["error"]["message"],
        "MatchmakerAddRequest field \"stringProperties.mode\": expected string, got number 5");
    // The ticket is withdrawn so that the player is not still in the search when the room match
    // begins.
    sa->Request("matchmaker_remove", {{"ticket", ticket["matchmaker_ticket"]["ticket"]}});

    const std::string matchId = StartRoomMatch(a, *sa, *sb);
    auto errorFor = [&](int op, const std::string& data) {
        sa->Clear();
        sa->SendMatch(matchId, op, data);
        const auto error = sa->WaitOp(105);
        return error ? error->value("code", "") : "no answer";
    };
    // With no card drawn, no_card shows that 0.0 got through the check of the body. A fraction and
    // an absent index fail earlier, as invalid_body.
    EXPECT_EQ(errorFor(2, R"({"pawnIndex":0.0})"), "no_card") << "read as pawn 0";
    EXPECT_EQ(errorFor(2, R"({"pawnIndex":0.5})"), "invalid_body");
    EXPECT_EQ(errorFor(2, R"({})"), "invalid_body");
    // A newline, a zero byte, a bell and a control character from the range above ASCII. Each is
    // valid inside a JSON string, so the refusal has to come from the chat rules and not from the
    // parser.
    for (const char* text :
         {R"("one\ntwo")", R"("nul\u0000byte")", R"("bell\u0007")", R"("c1\u0085")"}) {
        const std::string chat = json{{"kind", "text"}, {"value", json::parse(text)}}.dump();
        EXPECT_EQ(errorFor(6, chat), "chat_invalid") << text;
    }
    // The envelope is written by hand because the opcode has to appear as 4.0 in the text, which
    // the helper with its int argument cannot produce.
    sa->Clear();
    sa->SendText(
        json{{"match_data_send", {{"matchId", matchId}, {"opCode", 4.0}, {"data", "{}"}}}}.dump());
    EXPECT_TRUE(sa->WaitOp(101).has_value()) << "opCode 4.0 is a resync";

    // The 9000-byte header is sent over a plain connection, which gives back the status line and
    // the body as one text. The first 12 characters are exactly the protocol version and the
    // status.
    const std::string answer = RawExchange(
        "GET /healthz HTTP/1.1\r\nHost: a\r\nX-Pad: " + std::string(9000, 'a') + "\r\n\r\n");
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 431");
    EXPECT_NE(answer.find(R"("code":"header_too_large")"), std::string::npos) << answer;
}

}  // namespace
}  // namespace velmora::server::testing
