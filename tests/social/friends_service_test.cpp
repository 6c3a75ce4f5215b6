/*
 * Runs FriendsService in whole client apps against a test server, with up to three players in one
 * process. A test starts a call through Run, which binds that player's engine and then advances
 * the frames of all players until the task is done. Server pushes come in through the same frames
 * and end up in lastInvite and notificationsPushed, which tests wait for with PumpUntil. Nothing
 * reaches a client while its frames stand still, so a wait that does not pump would never end.
 */
#include "social/friends_service.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/engine.hpp"
#include "engine/scene/node.hpp"
#include "networking/client/game_server_error.hpp"
#include "tests/networking/support/client_app.hpp"
#include "tests/networking/support/recording_relay.hpp"

namespace velmora::social {
namespace {

using networking::FriendList;
using networking::Notification;
using networking::RoomInvitePayload;
using networking::testing::ClientApp;
using networking::testing::RecordingRelay;
using networking::testing::TestServer;

struct SocialClient;
// Every client of a test: waiting for one runs the frames of all, as each app's network
// completions reach it only through its own frames.
std::vector<SocialClient*> everyone;

// A client app with the friends service on its own host, as the bootstrap makes it.
struct SocialClient {
    explicit SocialClient(const TestServer& server, bool connect = true) : app(server) {
        // First, because Connect below already pumps and reaches this client through the list. The
        // list and both callbacks keep this address, so the object must stay where it was built.
        everyone.push_back(this);
        engine::Engine::Binding bound(app.Engine());
        friends = &app.Engine().CreateNode("[Velmora Friends]").AddComponent<FriendsService>();
        app.App().Frame(0);
        // Subscribed before Connect, so that what the server pushes as soon as the socket opens is
        // not missed.
        invites = engine::EventSubscription<const RoomInvitePayload&>(
            friends->RoomInviteReceived,
            [this](const RoomInvitePayload& invite) { lastInvite = invite; });
        pushed = engine::EventSubscription<const Notification&>(
            friends->NotificationReceived, [this](const Notification&) { ++notificationsPushed; });
        if (connect) Connect();
    }
    ~SocialClient() { std::erase(everyone, this); }
    // The condition is tested first, so one that already holds costs no frame. On a timeout the
    // answer is false, which the caller has to check; frames advance by zero game time, and the
    // limit counts real seconds.
    bool PumpUntil(const std::function<bool()>& done, double wallSeconds = 10) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            for (SocialClient* client : everyone) client->app.Advance(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Starts a task of this client (its engine bound, as the services find their peers
    // through it) and waits for it.
    template <class Start>
    auto Run(Start start) {
        // The binding ends with this inner lambda, before any frame is pumped, so it does not stay
        // in force while other clients' engines run.
        auto task = [&] {
            engine::Engine::Binding bound(app.Engine());
            return start();
        }();
        if (!PumpUntil([&] { return task.IsDone(); })) {
            throw std::runtime_error("the task did not finish in time");
        }
        return task.Result();
    }
    void Connect() {
        Run([&] { return app.Quorvi().InitializeAsync(); });
    }
    const std::string& UserId() { return app.Quorvi().Session()->UserId(); }
    const std::string& Username() { return app.Quorvi().Session()->Username(); }
    // Fetches the list anew on each call. The pointer leads into list, so the next call on the
    // same client makes it invalid; it is null when there is no such entry.
    const networking::Friend* EntryFor(const std::string& userId) {
        list = Run([&] { return friends->ListFriendsAsync(); });
        for (const auto& entry : list.friends) {
            if (entry.user.id == userId) return &entry;
        }
        return nullptr;
    }

    // The order matters on destruction, which goes backwards: the subscriptions end first, while
    // the fields their callbacks write and the app that owns the service still exist.
    ClientApp app;
    FriendsService* friends = nullptr;
    FriendList list;
    std::optional<RoomInvitePayload> lastInvite;
    int notificationsPushed = 0;
    engine::EventSubscription<const RoomInvitePayload&> invites;
    engine::EventSubscription<const Notification&> pushed;
};

class FriendsServiceTest : public ::testing::Test {
  protected:
    TestServer server;
};

TEST_F(FriendsServiceTest, ARequestAcceptedListsTheFriendshipOnBothSidesWithPresence) {
    SocialClient a(server), b(server);
    // The blanks around the name must be trimmed. The request then reads as state 1 for its sender
    // and 2 for its receiver, and as 0 for both once accepted.
    a.Run([&] { return a.friends->AddOrAcceptFriendByUsernameAsync("  " + b.Username() + " "); });
    ASSERT_TRUE(a.EntryFor(b.UserId()));
    EXPECT_EQ(a.EntryFor(b.UserId())->state, 1);
    ASSERT_TRUE(b.EntryFor(a.UserId()));
    EXPECT_EQ(b.EntryFor(a.UserId())->state, 2);
    EXPECT_TRUE(b.PumpUntil([&] { return b.notificationsPushed == 1; }))
        << "the request arrives on b's socket";

    // The same call that sends a request accepts one when the other side has already asked.
    b.Run([&] { return b.friends->AddOrAcceptFriendByIdAsync(a.UserId()); });
    for (SocialClient* side : {&a, &b}) {
        SocialClient& other = side == &a ? b : a;
        const networking::Friend* entry = side->EntryFor(other.UserId());
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->state, 0);
        EXPECT_EQ(entry->user.username, other.Username());
        EXPECT_TRUE(entry->user.online);
        EXPECT_FALSE(entry->user.inMatch);
    }

    b.Run([&] { return b.friends->DeleteOrRejectFriendAsync(a.UserId()); });
    EXPECT_FALSE(a.EntryFor(b.UserId()));
    EXPECT_FALSE(b.EntryFor(a.UserId()));
}

TEST_F(FriendsServiceTest, AnInviteRaisesTheEventAndJoinsTheRoomByItsCode) {
    SocialClient a(server), b(server), c(server);
    a.Run([&] { return a.friends->AddOrAcceptFriendByIdAsync(b.UserId()); });
    b.Run([&] { return b.friends->AddOrAcceptFriendByIdAsync(a.UserId()); });
    const auto room =
        a.Run([&] { return a.app.Quorvi().CreatePrivateRoomAsync(2, "one_vs_one", false); });
    // The sender must have joined, as an invite from outside the room is refused with not_in_room,
    // which c meets below.
    a.Run([&] { return a.app.Quorvi().JoinMatchAsync(room.matchId); });

    a.Run([&] { return a.friends->SendRoomInviteAsync(b.UserId(), room.roomCode); });
    ASSERT_TRUE(b.PumpUntil([&] { return b.lastInvite.has_value(); }));
    EXPECT_EQ(b.lastInvite->roomCode, room.roomCode);
    EXPECT_EQ(b.lastInvite->fromUserId, a.UserId());
    EXPECT_FALSE(c.lastInvite) << "only the invited friend hears of it";

    // The match id alone is falsified, so reaching the right match shows that the join goes by the
    // room code.
    RoomInvitePayload invite = *b.lastInvite;
    invite.matchId = "m_stale";
    const auto joined = b.Run([&] { return b.friends->JoinRoomInviteAsync(&invite); });
    EXPECT_EQ(joined.matchId, room.matchId) << "the room's own match, not the carried id";

    try {
        c.Run([&] { return c.friends->SendRoomInviteAsync(b.UserId(), room.roomCode); });
        ADD_FAILURE() << "c is neither in the room nor b's friend";
    } catch (const networking::GameServerError& error) {
        EXPECT_EQ(error.Code(), "not_in_room");
    }
}

TEST_F(FriendsServiceTest, AnInviteSentWhileTheFriendWasAwayArrivesWhenItConnects) {
    SocialClient a(server), b(server);
    const std::string bId = b.UserId();
    a.Run([&] { return a.friends->AddOrAcceptFriendByIdAsync(bId); });
    b.Run([&] { return b.friends->AddOrAcceptFriendByIdAsync(a.UserId()); });
    const auto room =
        a.Run([&] { return a.app.Quorvi().CreatePrivateRoomAsync(2, "one_vs_one", false); });
    a.Run([&] { return a.app.Quorvi().JoinMatchAsync(room.matchId); });
    b.Run([&] { return b.app.Quorvi().Socket()->CloseAsync(); });
    a.Run([&] { return a.friends->SendRoomInviteAsync(bId, room.roomCode); });
    // The condition cannot come true, so this pumps for the full 0.3 seconds and gives a stray
    // invite time to show up.
    b.PumpUntil([] { return false; }, 0.3);
    EXPECT_FALSE(b.lastInvite) << "b has no socket";

    b.Run([&] { return b.app.Quorvi().EnsureSocketAsync(); });
    ASSERT_TRUE(b.PumpUntil([&] { return b.lastInvite.has_value(); }));
    EXPECT_EQ(b.lastInvite->roomCode, room.roomCode);
    const auto listed = b.Run([&] { return b.friends->ListNotificationsAsync(30); });
    ASSERT_FALSE(listed.notifications.empty());
    EXPECT_EQ(listed.notifications[0].subject, "ROOM_INVITE");
}

TEST_F(FriendsServiceTest, PushedNotificationsAreInvitesOnlyWithCodeSubjectAndRoom) {
    SocialClient a(server);
    const auto invite = [](int code, std::string subject, std::string content) {
        return Notification{
            .code = code, .subject = std::move(subject), .content = std::move(content)};
    };
    struct Case {
        Notification notification;
        bool invite;
    };
    // An invite needs code 2001, the subject in this exact case and JSON whose roomCode is a
    // string that is not blank. Content that does not parse must not throw: it still counts as a
    // plain notification.
    const Case cases[] = {
        {invite(2001, "ROOM_INVITE", R"({"roomCode":"ABC234"})"), true},
        {invite(2001, "ROOM_INVITE", "{}"), false},
        {invite(2001, "ROOM_INVITE", R"({"roomCode":"   "})"), false},
        {invite(2001, "ROOM_INVITE", ""), false},
        {invite(2001, "ROOM_INVITE", "not json"), false},
        {invite(2001, "ROOM_INVITE", R"({"roomCode":5})"), false},
        {invite(2001, "room_invite", R"({"roomCode":"ABC234"})"), false},
        {invite(2000, "ROOM_INVITE", R"({"roomCode":"ABC234"})"), false},
    };
    engine::Engine::Binding bound(a.app.Engine());
    for (const Case& c : cases) {
        a.lastInvite.reset();
        const int before = a.notificationsPushed;
        a.friends->OnNotification(c.notification);
        EXPECT_EQ(a.notificationsPushed, before + 1) << c.notification.content;
        EXPECT_EQ(a.lastInvite.has_value(), c.invite)
            << c.notification.subject << " " << c.notification.content;
    }
}

TEST_F(FriendsServiceTest, BlankArgumentsAndAMissingSessionFailBeforeAnyRequest) {
    RecordingRelay relay(server.Port());
    // Left unconnected so that Configure can put the relay between client and server first, and so
    // that the missing session can be tested.
    SocialClient a(server, false);
    a.app.Quorvi().Configure(server.PlainSettings(relay.Port()));
    const auto failure = [&](const std::function<engine::Task<>()>& start) {
        try {
            a.Run(start);
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
        return std::string("succeeded");
    };
    EXPECT_EQ(failure([&] { return a.friends->BlockFriendAsync("u_1"); }), "Quorvi is not ready.");
    a.Connect();
    // Drops the requests of connecting, so the count at the end covers the calls with blank
    // arguments alone.
    relay.Clear();
    EXPECT_EQ(failure([&] { return a.friends->AddOrAcceptFriendByUsernameAsync("   "); }),
              "username_required");
    EXPECT_EQ(failure([&] { return a.friends->AddOrAcceptFriendByIdAsync(""); }),
              "userId_required");
    // Adding fails on a blank id, whereas removing and blocking finish quietly without a request.
    EXPECT_EQ(failure([&] { return a.friends->DeleteOrRejectFriendAsync(""); }), "succeeded");
    EXPECT_EQ(failure([&] { return a.friends->BlockFriendAsync(" "); }), "succeeded");
    const RoomInvitePayload blank{.roomCode = " "};
    try {
        a.Run([&] { return a.friends->JoinRoomInviteAsync(&blank); });
        ADD_FAILURE();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "invalid_room_invite");
    }
    int calls = 0;
    // Entries with the method WS do not count; the rest must come to zero, as blank input is
    // turned away before anything is sent.
    for (const auto& request : relay.Requests()) calls += request.method != "WS";
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace velmora::social
