/*
 * Drives the social features of a running server over HTTP and WebSocket and checks what each side
 * of an exchange sees. The fixture starts a server and signs in users a, b and c; its helpers send
 * requests, open sockets, create rooms and pick out friend entries or pushes. A typical test sets
 * up a friendship or a shared room, acts as one user, then reads the result as another. Sockets
 * matter to the outcome: they decide presence, receive pushes and carry match chat. Tests that
 * share a room join it before they chat, and clear a socket's earlier messages where an old one
 * could be mistaken for the answer.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/server/test_server.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

// Friends, notifications and room invites between three users of a real server.
class SocialServerTest : public ::testing::Test {
  protected:
    SocialServerTest() {
        // The server has to be running before its endpoint is used by the HTTP client, and the
        // client has to exist before the three sign-ins that go through it.
        server_.Start();
        http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
        a = AuthenticateDevice(*http_, "device-social-a");
        b = AuthenticateDevice(*http_, "device-social-b");
        c = AuthenticateDevice(*http_, "device-social-c");
    }

    std::pair<int, json> Post(const TestUser& user, const std::string& path, const json& body) {
        const auto result = http_->Post(path, "Bearer " + user.Token, body.dump());
        // With exceptions switched off, a body that is not JSON becomes a discarded value, so the
        // test can still check the status.
        return {result.Status, json::parse(result.Body, nullptr, false)};
    }
    std::pair<int, json> Get(const TestUser& user, const std::string& path) {
        const auto result = http_->Get(path, "Bearer " + user.Token);
        return {result.Status, json::parse(result.Body, nullptr, false)};
    }
    // The caller's entry for `other`: its state and presence, or null.
    json EntryFor(const TestUser& user, const TestUser& other) {
        // States seen in the tests: 0 is friends, 1 a request this user sent, 2 a request this
        // user received, 3 a user this one has blocked. The same pair can differ by side, so the
        // order of the arguments matters.
        const json list = Get(user, "/v1/friend").second;
        for (const json& entry : list["friends"]) {
            if (entry["user"]["id"] == other.UserId) return entry;
        }
        // Null means the list has no entry for that user. Tests use it to prove that a request or
        // friendship is gone.
        return nullptr;
    }
    void MakeFriends(const TestUser& from, const TestUser& to) {
        EXPECT_EQ(Post(from, "/v1/friend", {{"ids", {to.UserId}}}).first, 200);
        // There is no separate accept call: a request back to someone who has already asked turns
        // both entries into a friendship. It also leaves a friend request among the notifications
        // of `to`, so tests that compare counts take their baseline afterwards.
        EXPECT_EQ(Post(to, "/v1/friend", {{"ids", {from.UserId}}}).first, 200);
    }
    json Notifications(const TestUser& user, const std::string& query = "") {
        return Get(user, "/v1/notification" + query).second;
    }
    std::unique_ptr<TestSocket> Socket(const TestUser& user) {
        auto socket = std::make_unique<TestSocket>(loop_, server_.Endpoint(), user.Token);
        EXPECT_TRUE(socket->Connected()) << socket->ConnectError();
        return socket;
    }
    // A new two-seat room that `user` has joined: its code and match id.
    std::pair<std::string, std::string> JoinedRoom(const TestUser& user, TestSocket& socket) {
        const auto room = CallRpc(*http_, user, "create_private_room",
                                  R"({"players":2,"mode":"one_vs_one","quick":false})")
                              .second;
        // Creating a room does not seat its creator. The join goes over the socket, which must
        // therefore belong to `user`.
        EXPECT_TRUE(socket.Request("match_join", {{"matchId", room["matchId"]}}).contains("match"));
        return {room["roomCode"], room["matchId"]};
    }
    std::pair<int, json> Invite(const TestUser& from, const std::string& target,
                                const std::string& code) {
        return CallRpc(*http_, from, "room_invite",
                       json{{"targetUserId", target}, {"roomCode", code}}.dump());
    }
    // The next push that holds a notification with `subject`.
    static std::optional<json> PushedNotifications(TestSocket& socket, const std::string& subject) {
        const auto push = socket.Wait([&](const json& m) {
            // A push nests the name twice: the outer key marks the kind of message, the inner one
            // holds the list.
            if (!m.contains("notifications")) return false;
            for (const json& n : m["notifications"]["notifications"]) {
                if (n["subject"] == subject) return true;
            }
            return false;
        });
        if (!push) return std::nullopt;
        // Returns the whole list of the push, not just the entry that matched. Callers that read
        // element 0 rely on the order within that push.
        return (*push)["notifications"]["notifications"];
    }

    // Members are destroyed in reverse order, so the HTTP client and the loop go before the server
    // they talk to. Sockets are locals of a test body and are gone before any of these.
    TestServer server_;
    load::ClientLoop loop_{1};
    std::unique_ptr<load::HttpClient> http_;
    TestUser a, b, c;
};

TEST_F(SocialServerTest, ARequestAcceptedShowsOnBothSidesWithPresence) {
    // The socket is open before the request is made, so the notification has to arrive as a live
    // push.
    auto sb = Socket(b);
    EXPECT_EQ(Post(a, "/v1/friend", {{"usernames", {b.Username}}}).first, 200);
    EXPECT_EQ(EntryFor(a, b)["state"], 1);
    EXPECT_EQ(EntryFor(b, a)["state"], 2);
    const auto pushed = PushedNotifications(*sb, "FRIEND_REQUEST");
    ASSERT_TRUE(pushed);
    EXPECT_EQ((*pushed)[0]["senderId"], a.UserId);

    EXPECT_EQ(Post(b, "/v1/friend", {{"ids", {a.UserId}}}).first, 200);
    const json ofB = EntryFor(a, b);
    EXPECT_EQ(ofB["state"], 0);
    EXPECT_EQ(ofB["user"]["username"], b.Username);
    EXPECT_EQ(ofB["user"]["online"], true);
    EXPECT_EQ(ofB["user"]["inMatch"], false);
    EXPECT_EQ(EntryFor(b, a)["state"], 0);
    // Presence follows the socket: a has made HTTP calls with a good token and still counts as
    // offline.
    EXPECT_EQ(EntryFor(b, a)["user"]["online"], false) << "a has no socket";

    auto sa = Socket(a);
    const auto [code, matchId] = JoinedRoom(a, *sa);
    EXPECT_TRUE(sb->Request("match_join", {{"matchId", matchId}}).contains("match"));
    // Presence in the match is read only after b has received this message, not straight after the
    // join is answered.
    ASSERT_TRUE(sb->WaitOp(104));
    EXPECT_EQ(EntryFor(a, b)["user"]["inMatch"], true);
    EXPECT_EQ(EntryFor(b, a)["user"]["inMatch"], true);

    auto sc = Socket(c);
    EXPECT_EQ(Post(c, "/v1/friend", {{"ids", {a.UserId}}}).first, 200);
    EXPECT_EQ(EntryFor(a, c)["state"], 2);
    // c does have an open socket, so false here means presence is withheld while the request is
    // still pending.
    EXPECT_EQ(EntryFor(a, c)["user"]["online"], false) << "presence is for friends only";
}

TEST_F(SocialServerTest, ABlockedUserCanNoLongerRequestInviteOrChatToTheBlocker) {
    MakeFriends(a, b);
    auto sa = Socket(a), sb = Socket(b);
    const auto [code, matchId] = JoinedRoom(a, *sa);
    EXPECT_TRUE(sb->Request("match_join", {{"matchId", matchId}}).contains("match"));
    ASSERT_TRUE(sa->WaitOp(104));
    // Taken after the friendship is made, so the later comparison counts only what b's refused
    // attempts might have added.
    const int before = static_cast<int>(Notifications(a)["notifications"].size());

    EXPECT_EQ(Post(a, "/v1/friend/block", {{"ids", {b.UserId}}}).first, 200);
    EXPECT_EQ(EntryFor(a, b)["state"], 3);
    EXPECT_TRUE(EntryFor(b, a).is_null()) << "the blocked side loses its entry";

    sa->Clear();
    sb->Clear();
    sb->SendMatch(matchId, 6, R"({"kind":"text","value":"from b","teamOnly":false})");
    EXPECT_EQ((*sb->WaitOp(110))["value"], "from b") << "the sender still sees its own line";
    // Sending a line from a after b's gives the silence an end point. Had b's line been relayed, a
    // would have met it first; instead the first chat line a receives is its own.
    sa->SendMatch(matchId, 6, R"({"kind":"text","value":"from a","teamOnly":false})");
    EXPECT_EQ((*sa->WaitOp(110))["value"], "from a") << "b's line never reached a";
    // The block works in one direction for chat: b still receives what a writes.
    EXPECT_EQ((*sb->WaitOp(110))["value"], "from a");

    const auto refusedRequest = Post(b, "/v1/friend", {{"ids", {a.UserId}}});
    EXPECT_EQ(refusedRequest.first, 403);
    EXPECT_EQ(refusedRequest.second["error"]["code"], "blocked");
    const auto refusedInvite = Invite(b, a.UserId, code);
    EXPECT_EQ(refusedInvite.first, 403);
    // The invite fails for lack of friendship and not as blocked, because the block has already
    // removed the friendship.
    EXPECT_EQ(refusedInvite.second["error"]["code"], "not_friends");
    EXPECT_EQ(static_cast<int>(Notifications(a)["notifications"].size()), before);

    // Deleting the entry lifts the block but does not bring the friendship back. Chat needs only
    // the shared match, so b's next line gets through.
    EXPECT_EQ(Post(a, "/v1/friend/delete", {{"ids", {b.UserId}}}).first, 200);
    sa->Clear();
    sb->SendMatch(matchId, 6, R"({"kind":"quick","value":"thanks","teamOnly":false})");
    EXPECT_EQ((*sa->WaitOp(110))["value"], "thanks") << "removing the block lets chat through";
}

TEST_F(SocialServerTest, AnInviteReachesTheFriendWithTheRoomAndWhoSentIt) {
    MakeFriends(a, b);
    // Set before the invite is sent, because the invite carries the sender's display name in its
    // payload.
    ASSERT_EQ(CallRpc(*http_, a, "profile_update", R"({"displayName":"Mira Sol"})").first, 200);
    auto sa = Socket(a), sb = Socket(b);
    const auto [code, matchId] = JoinedRoom(a, *sa);
    sb->Clear();
    const auto [status, answer] = Invite(a, b.UserId, code);
    EXPECT_EQ(status, 200) << answer;
    const auto pushed = PushedNotifications(*sb, "ROOM_INVITE");
    ASSERT_TRUE(pushed);
    const json invite = (*pushed)[0];
    EXPECT_EQ(invite["code"], 2001);
    EXPECT_EQ(invite["subject"], "ROOM_INVITE");
    EXPECT_EQ(invite["persistent"], true);
    // The content is a string that itself holds JSON, so it needs a second parse. Comparing whole
    // objects also fails on an extra field, not only on a missing or wrong one.
    const json payload = json::parse(invite["content"].get<std::string>());
    EXPECT_EQ(payload, (json{{"roomCode", code},
                             {"matchId", matchId},
                             {"mode", "one_vs_one"},
                             {"players", 2},
                             {"fromUserId", a.UserId},
                             {"fromUsername", a.Username},
                             {"fromDisplayName", "Mira Sol"}}));
    // The pushed notification and the stored one are the same record: a client can match them by
    // id and need not show the invite twice.
    EXPECT_EQ(Notifications(b)["notifications"][0]["id"], invite["id"]);
}

TEST_F(SocialServerTest, RefusedInvitesSayWhyAndStoreNothing) {
    MakeFriends(a, b);
    auto sa = Socket(a), sc = Socket(c);
    const auto [code, matchId] = JoinedRoom(a, *sa);
    // c's room exists so that one case can name a real code for a room the sender is not in.
    const auto [otherCode, otherMatch] = JoinedRoom(c, *sc);
    const auto count = [&](const TestUser& user) {
        return Notifications(user)["notifications"].size();
    };
    // Counted after the setup, which has already given b a friend request.
    const std::size_t counts[] = {count(a), count(b), count(c)};
    struct Case {
        std::string target, room;
        int status;
        const char* error;
    };
    // Each row breaks one condition for the sender a: an unknown target, a itself, an empty
    // target, an unknown room, a room a has not joined, and a target who is no friend. Rows about
    // the room use the friend b, so friendship cannot be the cause.
    const Case cases[] = {
        {"u_nobody", code, 404, "user_not_found"}, {a.UserId, code, 400, "invalid_argument"},
        {"", code, 400, "invalid_argument"},       {b.UserId, "ZZZZZZ", 404, "room_not_found"},
        {b.UserId, otherCode, 403, "not_in_room"}, {c.UserId, code, 403, "not_friends"},
    };
    for (const Case& x : cases) {
        const auto [status, body] = Invite(a, x.target, x.room);
        EXPECT_EQ(status, x.status) << x.target << " " << x.room;
        EXPECT_EQ(body["error"]["code"], x.error) << x.target << " " << x.room;
    }
    EXPECT_EQ(count(a), counts[0]);
    EXPECT_EQ(count(b), counts[1]);
    EXPECT_EQ(count(c), counts[2]);
}

TEST_F(SocialServerTest, AFloodOfInvitesIsCutAtTheLimit) {
    MakeFriends(a, b);
    auto sa = Socket(a);
    const auto [code, matchId] = JoinedRoom(a, *sa);
    int accepted = 0, limited = 0;
    for (int i = 0; i < 12; ++i) {
        const auto [status, body] = Invite(a, b.UserId, code);
        accepted += status == 200;
        if (status == 429 && body["error"]["code"] == "rate_limited") ++limited;
    }
    EXPECT_EQ(accepted, server_.Config().RoomInvites);
    // The sum proves that no invite got a third kind of answer. The loop must run at least as
    // often as the configured limit, or the limit would not be reached.
    EXPECT_EQ(accepted + limited, 12);
    int invites = 0;
    // 100 is the largest page the server accepts, and the default page might be too short to hold
    // what is counted.
    const json listed = Notifications(b, "?limit=100");
    for (const json& n : listed["notifications"]) {
        // b also holds the friend request from the setup, so invites are picked out by subject.
        invites += n["subject"] == "ROOM_INVITE";
    }
    EXPECT_EQ(invites, accepted);
}

// Requests and cancels in a loop: cut at the sender's limit, and the target holds one
// FRIEND_REQUEST of the sender however often it was sent.
TEST_F(SocialServerTest, RequestCancelCyclesAreCutAtTheLimitAndLeaveOneNotification) {
    const int limit = server_.Config().FriendRequests;
    int accepted = 0, limited = 0;
    // Five rounds more than the limit: the first ones up to the limit succeed and exactly five are
    // refused. Since the deletes between them all have to succeed as well, cancelling neither uses
    // up the allowance nor gives any back.
    for (int i = 0; i < limit + 5; ++i) {
        const auto [status, body] = Post(a, "/v1/friend", {{"ids", {b.UserId}}});
        if (status == 200) {
            ++accepted;
            EXPECT_EQ(Post(a, "/v1/friend/delete", {{"ids", {b.UserId}}}).first, 200);
        } else if (status == 429 && body["error"]["code"] == "rate_limited") {
            ++limited;
        }
    }
    EXPECT_EQ(accepted, limit);
    EXPECT_EQ(limited, 5);
    // The last accepted request was cancelled in its own round, so an entry here could only come
    // from one of the five refused calls.
    EXPECT_TRUE(EntryFor(b, a).is_null()) << "a refused request changes nothing";
    int requests = 0;
    const json listed = Notifications(b, "?limit=100");
    for (const json& n : listed["notifications"]) {
        if (n["subject"] == "FRIEND_REQUEST" && n["senderId"] == a.UserId) ++requests;
    }
    EXPECT_EQ(requests, 1) << listed.dump();
    // Every name counts: a call that would pass the limit is refused whole.
    const std::vector<std::string> most(32, b.UserId);
    EXPECT_EQ(Post(c, "/v1/friend", {{"ids", most}}).first, 200);
    const std::vector<std::string> rest(static_cast<std::size_t>(limit - 32 + 1), b.UserId);
    EXPECT_EQ(Post(c, "/v1/friend", {{"ids", rest}}).first, 429);
}

TEST_F(SocialServerTest, NotificationsWaitForTheSocketArePagedAndDeleted) {
    EXPECT_EQ(Post(a, "/v1/friend", {{"ids", {b.UserId}}}).first, 200);
    EXPECT_EQ(Post(b, "/v1/friend", {{"ids", {a.UserId}}}).first, 200);
    auto sa = Socket(a);
    const auto [code, matchId] = JoinedRoom(a, *sa);
    // With the friend request from a, b now has four notifications, which makes a page of three
    // and a rest of one.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Invite(a, b.UserId, code).first, 200);

    const json first = Notifications(b, "?limit=3");
    ASSERT_EQ(first["notifications"].size(), 3u);
    EXPECT_EQ(first["notifications"][0]["subject"], "ROOM_INVITE") << "newest first";
    ASSERT_FALSE(first["cursor"].get<std::string>().empty());
    const json rest = Notifications(b, "?limit=3&cursor=" + first["cursor"].get<std::string>());
    ASSERT_EQ(rest["notifications"].size(), 1u);
    EXPECT_EQ(rest["notifications"][0]["subject"], "FRIEND_REQUEST");
    // An empty cursor marks the last page.
    EXPECT_EQ(rest["cursor"], "");

    auto sb = Socket(b);
    const auto pushed = PushedNotifications(*sb, "ROOM_INVITE");
    ASSERT_TRUE(pushed) << "what came while b was offline arrives when b connects";
    // All four arrive in one push although they were already read over HTTP: listing does not mark
    // them as delivered. The push runs oldest first, the opposite of the listing.
    EXPECT_EQ(pushed->size(), 4u);
    EXPECT_EQ((*pushed)[0]["subject"], "FRIEND_REQUEST") << "oldest first";

    const json ids = {first["notifications"][0]["id"], first["notifications"][1]["id"]};
    // Ids owned by someone else are passed over and still answered with 200, so the status does
    // not tell whether anything was deleted.
    EXPECT_EQ(Post(c, "/v1/notification/delete", {{"ids", ids}}).first, 200);
    EXPECT_EQ(Notifications(b)["notifications"].size(), 4u) << "only the owner deletes";
    EXPECT_EQ(Post(b, "/v1/notification/delete", {{"ids", ids}}).first, 200);
    EXPECT_EQ(Notifications(b)["notifications"].size(), 2u);
}

TEST_F(SocialServerTest, MalformedSocialRequestsAreRefusedAndChangeNothing) {
    struct Case {
        std::string path;
        json body;
        int status;
        const char* error;
    };
    // The list of 33 is one more than a call may hold. The row with b and an unknown id must fail
    // as a whole, which the empty lists at the end confirm. Blocking is done by id alone, so a
    // username that does exist is refused there.
    const Case cases[] = {
        {"/v1/friend", json::object(), 400, "invalid_argument"},
        {"/v1/friend", {{"ids", "u_1"}}, 400, "invalid_argument"},
        {"/v1/friend", {{"ids", {1}}}, 400, "invalid_argument"},
        {"/v1/friend", {{"ids", std::vector<std::string>(33, "u")}}, 400, "invalid_argument"},
        {"/v1/friend", {{"ids", {"u_nobody"}}}, 404, "user_not_found"},
        {"/v1/friend", {{"usernames", {"nobody_here"}}}, 404, "user_not_found"},
        {"/v1/friend", {{"ids", {b.UserId, "u_nobody"}}}, 404, "user_not_found"},
        {"/v1/friend", {{"usernames", {a.Username}}}, 400, "invalid_argument"},
        {"/v1/friend/block", {{"ids", {a.UserId}}}, 400, "invalid_argument"},
        {"/v1/friend/block", {{"usernames", {b.Username}}}, 400, "invalid_argument"},
        {"/v1/friend/delete", {{"ids", {"u_nobody"}}}, 404, "user_not_found"},
        {"/v1/notification/delete", json::object(), 400, "invalid_argument"},
    };
    for (const Case& x : cases) {
        const auto [status, body] = Post(a, x.path, x.body);
        EXPECT_EQ(status, x.status) << x.path << " " << x.body;
        EXPECT_EQ(body["error"]["code"], x.error) << x.path << " " << x.body;
    }
    // The limit runs from 1 to 100, and the number must fill the whole value: 5x is not read as 5.
    for (const char* query : {"?limit=0", "?limit=101", "?cursor=abc", "?limit=5x"}) {
        EXPECT_EQ(Get(a, std::string("/v1/notification") + query).first, 400) << query;
    }
    EXPECT_EQ(http_->Get("/v1/friend", "").Status, 401);
    EXPECT_TRUE(Get(a, "/v1/friend").second["friends"].empty());
    EXPECT_TRUE(Get(b, "/v1/friend").second["friends"].empty());
    // Several rows name b, so an empty list shows that no request was stored or announced before
    // its call was refused.
    EXPECT_TRUE(Notifications(b)["notifications"].empty());
}

TEST_F(SocialServerTest, ChatIsMaskedCutOrRefused) {
    auto sa = Socket(a), sb = Socket(b);
    const auto [code, matchId] = JoinedRoom(a, *sa);
    EXPECT_TRUE(sb->Request("match_join", {{"matchId", matchId}}).contains("match"));
    ASSERT_TRUE(sb->WaitOp(104));
    struct Case {
        json body;
        // A value means that a must receive exactly this text. No value means that b, the sender,
        // must get an error with the code in the next field.
        std::optional<std::string> relayed;  // else the 105 code
        const char* error;
    };
    // The first row loses its outer spaces and has the word masked. The second spells it in
    // full-width letters and gets four asterisks, one per character and not one per UTF-8 byte.
    // The third is cut from 500 characters to 160. A value of the wrong type is reported as
    // invalid_body, while a string that is not allowed is chat_invalid.
    const Case cases[] = {
        {{{"kind", "text"}, {"value", "  you noob  "}}, "you ****", ""},
        {{{"kind", "text"}, {"value", "you \uFF2E\uFF4F\uFF4F\uFF42"}}, "you ****", ""},
        {{{"kind", "text"}, {"value", std::string(500, 'w')}}, std::string(160, 'w'), ""},
        {{{"kind", "text"}, {"value", "tab\there"}}, std::nullopt, "chat_invalid"},
        {{{"kind", "sticker"}, {"value", "crown"}}, "crown", ""},
        {{{"kind", "emoji"}, {"value", "not_owned"}}, std::nullopt, "chat_invalid"},
        {{{"kind", "text"}, {"value", 5}}, std::nullopt, "invalid_body"},
    };
    for (const Case& x : cases) {
        sb->Clear();
        sa->Clear();
        sb->SendMatch(matchId, 6, x.body.dump());
        if (x.relayed) {
            const auto line = sa->WaitOp(110);
            ASSERT_TRUE(line) << x.body;
            EXPECT_EQ((*line)["value"], *x.relayed) << x.body;
        } else {
            const auto error = sb->WaitOp(105);
            ASSERT_TRUE(error) << x.body;
            EXPECT_EQ((*error)["code"], x.error) << x.body;
        }
    }
    // Bytes that are not UTF-8 cannot be written as JSON by a client; sent raw in a text
    // frame, they end the socket (WebSocket close 1007) before any of it reaches the match.
    sb->SendText(R"({"match_data_send":{"matchId":")" + matchId +
                 R"(","opCode":6,"data":"{\"kind\":\"text\",\"value\":\"bad )" + "\xC3\x28" +
                 R"(\"}"}})");
    EXPECT_TRUE(sb->WaitClosed()) << sb->CloseReason();
    sa->Clear();
    // a's own line serves as a marker: as the first chat line after the clear, it shows that none
    // came from b before it.
    sa->SendMatch(matchId, 6, R"({"kind":"quick","value":"oops"})");
    const auto line = sa->WaitOp(110);
    ASSERT_TRUE(line);
    EXPECT_EQ((*line)["value"], "oops") << "nothing of b's message was relayed";
}

TEST_F(SocialServerTest, ChatSendsTheDefaultSetAndTheStoreItemsOfItsTypeThePlayerOwns) {
    auto sa = Socket(a), sb = Socket(b);
    const auto [code, matchId] = JoinedRoom(a, *sa);
    EXPECT_TRUE(sb->Request("match_join", {{"matchId", matchId}}).contains("match"));
    ASSERT_TRUE(sb->WaitOp(104));
    // Bought during the match: the seat's chat takes it at once.
    ASSERT_EQ(CallRpc(*http_, b, "store_purchase", R"({"itemId":"sticker_star"})").first, 200);
    struct Case {
        const char* kind;
        const char* value;
        bool relayed;
    };
    // The last row sends an item b owns under the wrong kind: owning it is not enough, the kind
    // must match the item's type. The two rows before it have the right kind but were never
    // bought.
    const Case cases[] = {
        {"emoji", "smile", true},
        {"sticker", "sticker_star", true},
        {"emoji", "emoji_neon_crown", false},
        {"sticker", "sticker_neon_heart", false},
        {"emoji", "sticker_star", false},
    };
    for (const Case& x : cases) {
        sb->Clear();
        sa->Clear();
        sb->SendMatch(matchId, 6, json{{"kind", x.kind}, {"value", x.value}}.dump());
        if (x.relayed) {
            const auto line = sa->WaitOp(110);
            ASSERT_TRUE(line) << x.kind << " " << x.value;
            EXPECT_EQ((*line)["value"], x.value);
        } else {
            const auto error = sb->WaitOp(105);
            ASSERT_TRUE(error) << x.kind << " " << x.value;
            EXPECT_EQ((*error)["code"], "chat_invalid") << x.kind << " " << x.value;
        }
    }
    // A player who has bought nothing sends only the default set.
    sa->Clear();
    // The refusal comes back to a, so ownership is checked for the player who sends and not for
    // the match as a whole.
    sa->SendMatch(matchId, 6, R"({"kind":"sticker","value":"sticker_star"})");
    const auto error = sa->WaitOp(105);
    ASSERT_TRUE(error);
    EXPECT_EQ((*error)["code"], "chat_invalid");
}

}  // namespace
}  // namespace velmora::server::testing
