/*
 * Runs a two-player match over real sockets and has other accounts ask to watch it by naming a
 * player. The fixture brings the match to its start before a test body runs; accounts become
 * friends over HTTP, and watching, moves and snapshots travel as socket messages, the match's own
 * with numeric op codes. The tests compare what a spectator receives with what a player receives,
 * and check who is turned away and how the spectator count moves. NextCount takes one count
 * message at a time, so counts must be read in the order they are caused.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/server/test_server.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

constexpr int kSpectatorLimit = 2;

// A one-against-one room of `red` and `yellow` on a real server, watched by their friends.
class SpectateServerTest : public ::testing::Test {
  protected:
    SpectateServerTest() {
        // The limit has to be in the config before Start, and is small so that three sockets are
        // enough to pass it.
        server_.Config().SpectatorsPerMatch = kSpectatorLimit;
        server_.Start();
        http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
        red = AuthenticateDevice(*http_, "device-watch-red");
        yellow = AuthenticateDevice(*http_, "device-watch-yellow");
        sr = Socket(red);
        sy = Socket(yellow);
        const auto room = CallRpc(*http_, red, "create_private_room",
                                  R"({"players":2,"mode":"one_vs_one","quick":false})")
                              .second;
        matchId = room.at("matchId");
        // Both seats are joined before either socket is waited on, so neither wait can hold up the
        // other player's join.
        for (TestSocket* socket : {sr.get(), sy.get()}) {
            EXPECT_TRUE(socket->JoinMatch(matchId).contains("match"));
        }
        for (TestSocket* socket : {sr.get(), sy.get()}) {
            EXPECT_TRUE(
                socket->Wait([](const json& m) { return Op(m) == 101 && Data(m)["started"]; })
                    .has_value());
        }
    }

    // Zero for any message that is not match data, so a comparison with an op code also tells the
    // caller that Data may be read: the payload is a JSON string inside the message and is parsed
    // a second time.
    static int Op(const json& m) {
        return m.contains("match_data") ? m["match_data"]["opCode"].get<int>() : 0;
    }
    static json Data(const json& m) {
        return json::parse(m["match_data"]["data"].get<std::string>());
    }
    std::unique_ptr<TestSocket> Socket(const TestUser& user) {
        auto socket = std::make_unique<TestSocket>(loop_, server_.Endpoint(), user.Token);
        EXPECT_TRUE(socket->Connected()) << socket->ConnectError();
        return socket;
    }
    // A friendship takes both sides: the new account adds the other and is added back. The replies
    // are not checked here, so a failed post shows up later as a refused watch.
    TestUser Friend(const std::string& device, const TestUser& of) {
        const TestUser user = AuthenticateDevice(*http_, device);
        Post(user, "/v1/friend", {{"ids", {of.UserId}}});
        Post(of, "/v1/friend", {{"ids", {user.UserId}}});
        return user;
    }
    int Post(const TestUser& user, const std::string& path, const json& body) {
        return http_->Post(path, "Bearer " + user.Token, body.dump()).Status;
    }
    json Watch(TestSocket& socket, const TestUser& player) {
        return socket.Request("match_watch", {{"userId", player.UserId}});
    }
    // The count the next spectators message (111) tells `socket`.
    std::optional<int> NextCount(TestSocket& socket) {
        const auto body = socket.WaitOp(111);
        return body ? std::optional<int>((*body)["spectators"].get<int>()) : std::nullopt;
    }

    // Destroyed in reverse order: the sockets go first, then the HTTP client and the loop the
    // sockets run on, and the server last.
    TestServer server_;
    load::ClientLoop loop_{1};
    std::unique_ptr<load::HttpClient> http_;
    TestUser red, yellow;
    std::unique_ptr<TestSocket> sr, sy;
    std::string matchId;
};

TEST_F(SpectateServerTest, AFriendWatchesEveryMoveAndTheResultAndThePlatesCountThem) {
    const TestUser watcher = Friend("device-watch-friend", red);
    // Red's first turn began before the watch: Red draws once the spectator is in.
    ASSERT_TRUE(sr->WaitOp(104).has_value());
    auto sw = Socket(watcher);
    const json answer = Watch(*sw, red);
    ASSERT_TRUE(answer.contains("watching")) << answer.dump();
    EXPECT_EQ(answer["watching"]["matchId"], matchId);
    EXPECT_EQ(answer["watching"]["spectators"], 1);
    const auto snapshot = sw->WaitOp(101);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_TRUE((*snapshot)["started"].get<bool>());
    EXPECT_EQ((*snapshot)["spectators"], 1);
    EXPECT_EQ(NextCount(*sr), 1);
    EXPECT_EQ(NextCount(*sy), 1);
    sr->SendMatch(matchId, 1);

    // The players play it out; everything they are shown of the board reaches the spectator.
    std::vector<std::string> shown;
    std::optional<json> end;
    while (!end) {
        // Messages on Red's socket drive both players: color 0 is answered on Red's socket,
        // otherwise on Yellow's. Op 104 calls for a draw (1), op 102 with legal pawns for a move
        // (2) of the first one, and 107 ends the loop. Red's first 104 was taken before the watch,
        // which is why the first draw is sent by hand.
        const auto m = sr->Wait([](const json& m) { return Op(m) >= 102 && Op(m) <= 107; });
        ASSERT_TRUE(m.has_value());
        const json body = Data(*m);
        TestSocket& mover = body.value("color", -1) == 0 ? *sr : *sy;
        if (Op(*m) == 104) mover.SendMatch(matchId, 1);
        if (Op(*m) == 102 && !body["legalPawns"].empty()) {
            mover.SendMatch(matchId, 2, json{{"pawnIndex", body["legalPawns"][0]}}.dump());
        }
        if (Op(*m) == 107) end = body;
        if (Op(*m) != 105 && Op(*m) != 106)
            shown.push_back(std::to_string(Op(*m)) + Data(*m).dump());
    }
    std::vector<std::string> watched;
    // Reads as many messages as Red was shown. The range goes up to 110 so that a chat message
    // would be met here and fail the test, and 106 is skipped on both sides. Keys are written in
    // sorted order by dump, so equal content gives equal text.
    while (watched.size() < shown.size()) {
        const auto m = sw->Wait([](const json& m) { return Op(m) >= 102 && Op(m) <= 110; });
        ASSERT_TRUE(m.has_value())
            << "the spectator saw " << watched.size() << " of " << shown.size();
        ASSERT_NE(Op(*m), 105) << "nothing the spectator sent was refused by the match";
        ASSERT_NE(Op(*m), 110) << "the match chat is the seats'";
        if (Op(*m) != 106) watched.push_back(std::to_string(Op(*m)) + Data(*m).dump());
    }
    EXPECT_EQ(watched, shown);
    EXPECT_EQ((*end)["reason"], "finished");
    EXPECT_EQ(Watch(*sw, red)["error"]["code"], "match_not_found") << "the match is over";
}

TEST_F(SpectateServerTest, ASpectatorCannotPlayChatTakeASeatOrTalk) {
    const TestUser watcher = Friend("device-watch-friend", red);
    auto sw = Socket(watcher);
    ASSERT_TRUE(Watch(*sw, red).contains("watching"));
    struct Case {
        std::string kind;
        json body;
        std::string code;
    };
    const std::vector<Case> cases = {
        {"match_data_send", {{"matchId", matchId}, {"opCode", 1}, {"data", "{}"}}, "spectator"},
        {"match_data_send",
         {{"matchId", matchId}, {"opCode", 2}, {"data", R"({"pawnIndex":0})"}},
         "spectator"},
        {"match_data_send",
         {{"matchId", matchId},
          {"opCode", 6},
          {"data", R"({"kind":"text","value":"hi","teamOnly":false})"}},
         "spectator"},
        {"match_data_send", {{"matchId", matchId}, {"opCode", 5}, {"data", "{}"}}, "spectator"},
        {"match_join", {{"matchId", matchId}}, "spectator"},
        {"match_seed", {{"matchId", matchId}, {"clientSeed", ""}}, "not_in_match"},
    };
    for (const Case& c : cases) {
        const json answer = sw->Request(c.kind, c.body);
        EXPECT_EQ(answer["error"]["code"], c.code) << c.kind << " " << c.body.dump();
    }
    const auto [status, ticket] = CallRpc(*http_, watcher, "voice_ticket",
                                          json{{"matchId", matchId}, {"scope", "all"}}.dump());
    EXPECT_EQ(status, 404) << "a spectator gets no voice ticket: " << ticket.dump();
    // The match went on as if nothing was sent: still Red's first turn, nothing drawn.
    sr->Clear();
    // Op 4 asks for a new snapshot. The queue was cleared first, so the 101 read next is the
    // answer and not one left from the start of the match.
    sr->SendMatch(matchId, 4);
    const auto snapshot = sr->WaitOp(101);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ((*snapshot)["cardsDrawn"], 0);
    EXPECT_EQ((*snapshot)["players"].size(), 2u);
}

TEST_F(SpectateServerTest, OnlyFriendsNobodyBlockedAndNoSeatMayWatch) {
    const TestUser stranger = AuthenticateDevice(*http_, "device-watch-stranger");
    const TestUser blocked = Friend("device-watch-blocked", red);
    EXPECT_EQ(Post(yellow, "/v1/friend/block", {{"ids", {blocked.UserId}}}), 200);
    const TestUser idle = Friend("device-watch-idle", stranger);
    // Yellow and Red become friends so that Yellow's refusal can come only from holding a seat,
    // not from missing friendship.
    Post(red, "/v1/friend", {{"ids", {yellow.UserId}}});
    Post(yellow, "/v1/friend", {{"ids", {red.UserId}}});
    auto sStranger = Socket(stranger);
    auto sBlocked = Socket(blocked);
    auto sIdle = Socket(idle);
    struct Case {
        TestSocket* socket;
        std::string target;
        std::string code;
    };
    // The blocked account is Red's friend and names Red, yet Yellow's block is enough. The idle
    // one is a friend of the stranger, who plays no match, so it gets past the friendship check to
    // match_not_found.
    const std::vector<Case> cases = {
        {sStranger.get(), red.UserId, "not_friends"},
        {sBlocked.get(), red.UserId, "watch_refused"},
        {sIdle.get(), stranger.UserId, "match_not_found"},
        {sy.get(), red.UserId, "already_seated"},
        {sIdle.get(), idle.UserId, "invalid_argument"},
        {sIdle.get(), "", "invalid_argument"},
    };
    for (const Case& c : cases) {
        const json answer = c.socket->Request("match_watch", {{"userId", c.target}});
        EXPECT_EQ(answer["error"]["code"], c.code) << answer.dump();
    }
}

TEST_F(SpectateServerTest, ASpectatorOverTheLimitIsRefusedAndALeaveFreesAPlace) {
    std::vector<std::unique_ptr<TestSocket>> sockets;
    // Runs to the limit inclusive, which makes one socket more than there are places: three for a
    // limit of 2.
    for (int i = 0; i <= kSpectatorLimit; ++i) {
        sockets.push_back(Socket(Friend("device-watch-crowd-" + std::to_string(i), yellow)));
    }
    for (int i = 0; i < kSpectatorLimit; ++i) {
        ASSERT_TRUE(Watch(*sockets[i], yellow).contains("watching"));
    }
    const json refused = Watch(*sockets.back(), yellow);
    EXPECT_EQ(refused["error"]["code"], "spectators_full");
    EXPECT_NE(refused["error"]["message"].get<std::string>().find("at most " +
                                                                  std::to_string(kSpectatorLimit)),
              std::string::npos)
        << refused.dump();
    EXPECT_TRUE(sockets.front()->Request("match_leave", {{"matchId", matchId}}).contains("ok"));
    const json admitted = Watch(*sockets.back(), yellow);
    ASSERT_TRUE(admitted.contains("watching")) << admitted.dump();
    EXPECT_EQ(admitted["watching"]["spectators"], kSpectatorLimit);
}

TEST_F(SpectateServerTest, ASpectatorsLostSocketRejoinsAndSeesTheMatchGoOn) {
    const TestUser watcher = Friend("device-watch-friend", red);
    auto sw = Socket(watcher);
    ASSERT_TRUE(Watch(*sw, red).contains("watching"));
    EXPECT_EQ(NextCount(*sr), 1);
    sw->Close();
    sw.reset();
    // Waiting for this count also makes sure the server has noticed the lost socket; otherwise the
    // new watch below could still be counted as the second.
    EXPECT_EQ(NextCount(*sr), 0) << "a lost socket no longer watches";

    auto again = Socket(watcher);
    const json answer = Watch(*again, red);
    ASSERT_TRUE(answer.contains("watching")) << answer.dump();
    EXPECT_EQ(answer["watching"]["spectators"], 1);
    EXPECT_TRUE(again->WaitOp(101).has_value());
    EXPECT_EQ(NextCount(*sr), 1);
    sr->SendMatch(matchId, 1);
    const auto card = again->WaitOp(102);
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ((*card)["color"], 0);
}

}  // namespace
}  // namespace velmora::server::testing
