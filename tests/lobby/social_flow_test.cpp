/*
 * Runs whole game clients against a real server and follows friend requests, room invites and
 * notifications from one client's action to another client's screen. The tests act either by
 * tapping named nodes or by handing a service call to Run, then pump the clients until the
 * expected text or node turns up. Run, StateOf, RequestByName and Shoot are the shared steps. The
 * helpers that read a session or a profile need a client that is already signed in, so a test with
 * an extra client waits for that client's profile first.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "lobby/friends_panel_controller.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "social/friends_service.hpp"
#include "tests/lobby/online_fixture.hpp"
#include "ui/text_rules.hpp"

namespace velmora::testing {
namespace {

// The friends panel, the room invite popup and the notifications panel of whole game apps
// against a real server; pictures of each land in the screenshot folder.
class SocialFlowTest : public OnlineFixture {
  protected:
    std::filesystem::path folder = VELMORA_SCREENSHOT_DIR;

    // Quorvi() and Session() are followed unchecked, so the client must have a session by the time
    // this is called.
    static std::string UserId(GameClient& client) { return client.Quorvi()->Session()->UserId(); }
    static std::string Username(GameClient& client) {
        return client.Quorvi()->Session()->Username();
    }
    // The name other players are shown for `client`.
    static std::string ShownName(GameClient& client) {
        // The profile must have loaded. The call below needs its namespace: inside this class the
        // bare name finds this one-argument method and would not compile.
        const auto& profile = *client.Lobby()->CurrentProfile();
        return networking::ShownName(profile.displayName, profile.username);
    }
    // Gives the tests a way to the friends service that bypasses the panel, for steps where the
    // panel is not what is being tested.
    static social::FriendsService& Friends(GameClient& client) {
        return *client.Engine().FindComponent<social::FriendsService>();
    }
    // Starts a task of `client` and pumps `all` until it ends; false when it failed.
    template <class Start>
    bool Run(GameClient& client, std::initializer_list<GameClient*> all, Start start) {
        // The binding ends with this lambda, before PumpUntil runs the frames of several engines.
        // Some callers pass a coroutine lambda, whose captures live in the closure object; `start`
        // is held by value until Run returns, so they stay valid while the task is pumped.
        auto task = [&] {
            engine::Engine::Binding bound(client.Engine());
            return start();
        }();
        // A task that does not end in time gives false without a message of its own; the caller's
        // ASSERT reports it.
        if (!PumpUntil(all, [&] { return task.IsDone(); })) return false;
        try {
            // Result() throws what the task failed with. A value it returns is dropped here, so a
            // caller that wants one assigns it inside its own coroutine.
            task.Result();
            return true;
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
            return false;
        }
    }
    // The state line of `other`'s row in `client`'s friends panel ("" without the row).
    static std::string StateOf(GameClient& client, GameClient& other) {
        // Rows are named by the other player's user id. A missing row and a row without a State
        // child both give "", which is why an empty state can stand for an ended friendship.
        engine::Node* row = client.Engine().FindNode("Friend_" + UserId(other));
        engine::Node* state = row ? row->FindChild("State") : nullptr;
        return state ? state->GetComponent<engine::Text>()->GetText() : "";
    }
    // Sends a request by name from the open friends panel; true once the list shows it.
    bool RequestByName(GameClient& from, GameClient& to) {
        // The name goes in behind two blanks, so the request is also tried with input that is not
        // typed cleanly.
        from.Lobby()->friendsController->usernameInput->SetText("  " + Username(to));
        // A failed tap skips the wait. Only a and b are pumped, so `from` has to be one of them;
        // `to` may be c, since nothing is read from its screen.
        return from.Tap("AddFriend") &&
               PumpUntil({&a, &b}, [&] { return StateOf(from, to) == "REQUEST SENT"; });
    }
    void Shoot(GameClient& client, const char* name) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / name;
        // An old picture is removed first, so that the check at the end proves this run wrote the
        // file.
        std::filesystem::remove(file);
        // A change made just before, such as another language, gets a frame to reach the screen
        // before the picture is taken.
        client.Frame(0.5);
        client.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
};

// Follows two rows of a's list through their states: b's goes from REQUEST SENT over ONLINE and IN
// MATCH to gone, while c never answers and goes from REQUEST SENT to BLOCKED.
TEST_F(SocialFlowTest, FriendsPanelShowsRequestsFriendsPresenceAndBlocks) {
    GameClient c{server.ClientSettings(), NewDataFolder()};
    StartBoth();
    // StartBoth deals with a and b, so c is waited for here. The lobby is tested before its
    // profile because it is null at first.
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return c.Lobby() && c.Lobby()->CurrentProfile(); }));

    ASSERT_TRUE(a.Tap("Friends"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.TextOf("FriendsStatus") == "No friends yet."; }));
    Shoot(a, "friends-empty.png");
    ASSERT_TRUE(RequestByName(a, b));
    EXPECT_EQ(StateOf(a, b), "REQUEST SENT");
    ASSERT_TRUE(RequestByName(a, c));
    // Nobody has accepted yet, so this count includes requests that are still pending.
    EXPECT_EQ(a.TextOf("FriendsStatus"), "2 friends");

    ASSERT_TRUE(b.Tap("Friends"));
    ASSERT_TRUE(PumpUntil({&b}, [&] { return StateOf(b, a) == "REQUEST RECEIVED"; }));
    Shoot(b, "friends-request-received.png");
    // The button is found by name alone; a's request is the one row in b's list, so there is no
    // doubt whose it is.
    ASSERT_TRUE(b.Tap("Accept"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return StateOf(b, a) == "ONLINE"; }));
    EXPECT_EQ(b.TextOf("FriendsStatus"), "1 friend");

    // Asks for the list explicitly. That an open list also follows by itself is checked in the
    // inbox test further down.
    ASSERT_TRUE(a.Tap("FriendsRefresh"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return StateOf(a, b) == "ONLINE"; }));
    EXPECT_EQ(StateOf(a, c), "REQUEST SENT");
    EXPECT_FALSE(a.Engine().FindNode("Invite")->GetComponent<engine::Button>()->IsInteractable())
        << "no private room, no invite";
    Shoot(a, "friends-online-and-sent.png");

    // b plays c in a private room; a blocks c.
    ASSERT_TRUE(b.Tap("FriendsPanelBack"));
    // Qualified to reach the free helper that takes two clients, since the match here is between b
    // and c and not the fixture's own pair.
    ASSERT_TRUE(testing::StartPrivateMatch(b, c));
    // The block goes through the service, past the panel; the refresh after it lets one list show
    // both b's presence and c's block.
    ASSERT_TRUE(Run(a, {&a, &b, &c}, [&] { return Friends(a).BlockFriendAsync(UserId(c)); }));
    ASSERT_TRUE(a.Tap("FriendsRefresh"));
    ASSERT_TRUE(PumpUntil(
        {&a, &b, &c}, [&] { return StateOf(a, b) == "IN MATCH" && StateOf(a, c) == "BLOCKED"; }));
    Shoot(a, "friends-in-match-and-blocked.png");
    // Depends on the order of the rows: b's must stand before the blocked c's, because the tap
    // names no player.
    ASSERT_TRUE(a.Tap("Delete"));
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return StateOf(a, b).empty(); }))
        << "the first row's DELETE ends the friendship";
}

TEST_F(SocialFlowTest, AnInviteFromTheFriendsPanelBringsTheFriendIntoTheRoomsMatch) {
    StartBoth();
    // The same call serves both sides: a's sends the request, and b's, finding it waiting, accepts
    // it.
    ASSERT_TRUE(Run(a, {&a, &b}, [&] { return Friends(a).AddOrAcceptFriendByIdAsync(UserId(b)); }));
    ASSERT_TRUE(Run(b, {&a, &b}, [&] { return Friends(b).AddOrAcceptFriendByIdAsync(UserId(a)); }));
    ASSERT_TRUE(a.Tap("PrivateRoom"));
    ASSERT_TRUE(a.Tap("CreateTwoClassic"));
    // The code is empty until the room is open, so it doubles as the sign that a has a room to
    // invite to.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !a.Lobby()->CurrentRoomCode().empty(); }));
    const std::string code = a.Lobby()->CurrentRoomCode();

    ASSERT_TRUE(a.Tap("InviteFriends"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return StateOf(a, b) == "ONLINE"; }));
    ASSERT_TRUE(a.Tap("Invite"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.TextOf("FriendsStatus") == "Room invite sent."; }));
    Shoot(a, "friends-invite-sent.png");
    ASSERT_TRUE(a.Tap("FriendsPanelBack"));
    EXPECT_TRUE(a.Engine().FindNode("WaitingPanel")) << "back to the room's waiting screen";

    // The waits since the invite pumped a alone; b gets frames again here and can show what was
    // sent to it.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.Engine().FindNode("InviteBox") != nullptr; }));
    EXPECT_EQ(b.TextOf("InviteTitle"), "ROOM INVITE");
    EXPECT_EQ(b.TextOf("InviteRoomCode"), code);
    EXPECT_EQ(b.TextOf("InviteStatus"), ShownName(a) + " invited you to play.");
    Shoot(b, "invite-popup.png");
    ASSERT_TRUE(b.Tap("InviteAccept"));
    // Checked without a wait: the popup has to go with the press, not once the join has ended.
    EXPECT_FALSE(b.Engine().FindNode("InviteBox")) << "the popup hides while joining";
    // The room has two seats, so b's join fills it and the match scenes follow without another
    // press.
    WaitForMatchScenes();
}

// Covers both ways an entry gets into the panel: b opens it after the friend request was sent, and
// the room invite arrives while it is open.
TEST_F(SocialFlowTest, NotificationsPanelListsAndFollowsWhatArrives) {
    StartBoth();
    ASSERT_TRUE(a.Tap("Notifications"));
    ASSERT_TRUE(
        PumpUntil({&a}, [&] { return a.TextOf("NotificationsBody") == "No notifications yet."; }));
    EXPECT_EQ(a.TextOf("NotificationsStatus"), "");

    ASSERT_TRUE(Run(a, {&a, &b}, [&] { return Friends(a).AddOrAcceptFriendByIdAsync(UserId(b)); }));
    ASSERT_TRUE(b.Tap("Notifications"));
    ASSERT_TRUE(PumpUntil(
        {&a, &b}, [&] { return b.TextOf("NotificationsStatus") == "1 recent notifications"; }));
    // rfind with position 0 looks at the start of the text only: it gives 0 when the text begins
    // with this line and npos otherwise. The closing line break makes sure that nothing follows
    // the name on that line.
    EXPECT_EQ(
        b.TextOf("NotificationsBody").rfind("\u2022 Friend request from " + ShownName(a) + "\n", 0),
        0u);

    ASSERT_TRUE(Run(b, {&a, &b}, [&] { return Friends(b).AddOrAcceptFriendByIdAsync(UserId(a)); }));
    networking::RoomRpcResponse room;
    // The order matters: joining needs the match id and the invite needs the room code, and both
    // come from the created room. `room` is declared outside because Run hands no value back.
    ASSERT_TRUE(Run(a, {&a, &b}, [&]() -> engine::Task<> {
        room = co_await a.Quorvi()->CreatePrivateRoomAsync(2, "one_vs_one", false);
        co_await a.Quorvi()->JoinMatchAsync(room.matchId);
        co_await Friends(a).SendRoomInviteAsync(UserId(b), room.roomCode);
    }));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return b.TextOf("NotificationsStatus") == "2 recent notifications";
    })) << "a push refreshes the open panel";
    // The newest entry stands first, so the invite is now ahead of the friend request.
    EXPECT_EQ(
        b.TextOf("NotificationsBody").rfind("\u2022 Room invite from " + ShownName(a) + "\n", 0),
        0u);
    // The same invite also raised the popup; it is closed so that the picture shows the panel.
    ASSERT_TRUE(b.Tap("InviteDismiss"));
    Shoot(b, "notifications-panel.png");
}

// A friend request waits in the inbox with its sender's name and is answered there; the
// sender's open friends list shows the new friendship without a refresh.
TEST_F(SocialFlowTest, AFriendRequestIsAnsweredFromTheInboxAndTheSenderSeesItAtOnce) {
    GameClient c{server.ClientSettings(), NewDataFolder()};
    StartBoth();
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return c.Lobby() && c.Lobby()->CurrentProfile(); }));
    // c asks before a does, so b's inbox holds two requests and c's is the older one.
    ASSERT_TRUE(
        Run(c, {&a, &b, &c}, [&] { return Friends(c).AddOrAcceptFriendByIdAsync(UserId(b)); }));
    ASSERT_TRUE(a.Tap("Friends"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.TextOf("FriendsStatus") == "No friends yet."; }));
    ASSERT_TRUE(RequestByName(a, b));  // the newest: its row comes first

    ASSERT_TRUE(b.Tap("Notifications"));
    const std::string fromA = "Request_" + UserId(a), fromC = "Request_" + UserId(c);
    ASSERT_TRUE(PumpUntil(
        {&a, &b, &c}, [&] { return b.Engine().FindNode(fromA) && b.Engine().FindNode(fromC); }));
    EXPECT_EQ(
        b.Engine().FindNode(fromA)->FindChild("Name")->GetComponent<engine::Text>()->GetText(),
        "Friend request from " + ShownName(a));

    // Takes the first row's button, which is a's because a asked last.
    ASSERT_TRUE(b.Tap("AcceptRequest"));
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] {
        return b.TextOf("NotificationsStatus") == "You and " + ShownName(a) + " are friends now.";
    }));
    EXPECT_FALSE(b.Engine().FindNode(fromA)) << "an answered request leaves the rows";
    EXPECT_TRUE(b.Engine().FindNode(fromC));
    EXPECT_TRUE(PumpUntil({&a, &b, &c}, [&] { return StateOf(a, b) == "ONLINE"; }))
        << "a's list follows the acceptance by itself";

    // With a's row gone, the first button left belongs to c's request.
    ASSERT_TRUE(b.Tap("DeclineRequest"));
    ASSERT_TRUE(PumpUntil({&a, &b, &c},
                          [&] { return b.TextOf("NotificationsStatus") == "Request declined."; }));
    EXPECT_FALSE(b.Engine().FindNode(fromC));
    networking::FriendList list;
    // Asks the server for c's list afresh; the coroutine is there to keep the value that Run would
    // drop.
    ASSERT_TRUE(Run(c, {&a, &b, &c},
                    [&]() -> engine::Task<> { list = co_await Friends(c).ListFriendsAsync(); }));
    EXPECT_TRUE(list.friends.empty()) << "the declined request is gone on c's side too";
}

// The invite popup joins once however often JOIN is pressed; a join the server refuses (the
// room filled up meanwhile) says why, keeps the popup for CLOSE and ignores further presses.
TEST_F(SocialFlowTest, TheInvitePopupJoinsOnceAndSaysWhyAJoinFailed) {
    GameClient c{server.ClientSettings(), NewDataFolder()};
    StartBoth();
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return c.Lobby() && c.Lobby()->CurrentProfile(); }));
    // Makes a a friend of both hosts: each host sends the request and a accepts it.
    for (GameClient* host : {&b, &c}) {
        ASSERT_TRUE(Run(*host, {&a, &b, &c},
                        [&] { return Friends(*host).AddOrAcceptFriendByIdAsync(UserId(a)); }));
        ASSERT_TRUE(Run(a, {&a, &b, &c},
                        [&] { return Friends(a).AddOrAcceptFriendByIdAsync(UserId(*host)); }));
    }
    // `host` opens a room and invites a, whose popup shows it.
    const auto invite = [&](GameClient& host, int players, const char* mode) {
        networking::RoomRpcResponse room;
        // EXPECT is used because the lambda returns a room: a failing ASSERT returns without a
        // value and would not compile here.
        EXPECT_TRUE(Run(host, {&a, &b, &c}, [&]() -> engine::Task<> {
            room = co_await host.Quorvi()->CreatePrivateRoomAsync(players, mode, false);
            co_await host.Quorvi()->JoinMatchAsync(room.matchId);
            co_await Friends(host).SendRoomInviteAsync(UserId(a), room.roomCode);
        }));
        // No box may be left from an earlier invite, or this wait would end at once on the old
        // one.
        EXPECT_TRUE(PumpUntil({&a, &b, &c}, [&] { return a.Engine().FindNode("InviteBox"); }));
        return room;
    };
    // The joins a starts: each ends in a MatchJoined when it succeeds, a failure otherwise.
    int joins = 0;
    // Declared after `joins` and so destroyed before it: the handler cannot outlive the counter it
    // writes to.
    engine::EventSubscription<const networking::JoinedMatch&> joined(
        a.Quorvi()->MatchJoined, [&](const networking::JoinedMatch&) { ++joins; });

    // With four seats, b and a leave two free, so no match starts and a can still leave with
    // Cancel.
    const networking::RoomRpcResponse room = invite(b, 4, "four_player");
    ASSERT_TRUE(a.Tap("InviteAccept"));
    EXPECT_FALSE(a.Tap("InviteAccept")) << "the popup hides while the first join runs";
    ASSERT_TRUE(
        PumpUntil({&a, &b, &c}, [&] { return a.Lobby()->CurrentRoomCode() == room.roomCode; }));
    // One more second on a's clock gives a second join, had one been started, time to be counted.
    a.Frame(1.0);
    EXPECT_EQ(joins, 1);
    // a has to leave this room, or the check for no room at the end would see its code.
    ASSERT_TRUE(a.Tap("Cancel"));
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return a.Lobby()->CurrentRoomCode().empty(); }));

    // c's room fills up (b takes its second seat) before a accepts.
    const networking::RoomRpcResponse full = invite(c, 2, "one_vs_one");
    ASSERT_TRUE(Run(b, {&a, &b, &c}, [&]() -> engine::Task<> {
        co_await b.Quorvi()->JoinMatchAsync(full.matchId);
    }));
    ASSERT_TRUE(a.Tap("InviteAccept"));
    // Only the prefix is compared; the reason after it comes from the failure.
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] {
        return a.TextOf("InviteStatus").rfind("Join failed: ", 0) == 0;
    })) << a.TextOf("InviteStatus");
    EXPECT_TRUE(a.Engine().FindNode("InviteDismiss")) << "CLOSE is the way on";
    const std::string failure = a.TextOf("InviteStatus");
    // Unlike during the first join, the button can be tapped here, but the press must change
    // nothing.
    ASSERT_TRUE(a.Tap("InviteAccept"));
    a.Frame(1.0);
    EXPECT_EQ(a.TextOf("InviteStatus"), failure) << "the failed invite is no longer pending";
    // Still the 1 from the first room: the refused join raised no MatchJoined.
    EXPECT_EQ(joins, 1);
    ASSERT_TRUE(a.Tap("InviteDismiss"));
    EXPECT_FALSE(a.Engine().FindNode("InviteBox"));
    EXPECT_EQ(a.TextOf("InviteStatus"), "");
    EXPECT_TRUE(a.Lobby()->CurrentRoomCode().empty()) << "a is in no room";
}

// Pictures of the inbox with a friend request and of the invite popup, at a phone's and at a
// desktop's window shape, in English and in Arabic.
TEST_F(SocialFlowTest, InboxAndInvitePopupPictures) {
    GameClient wide{server.ClientSettings(), NewDataFolder(), {1920, 1080}};
    StartBoth();
    ASSERT_TRUE(
        PumpUntil({&a, &b, &wide}, [&] { return wide.Lobby() && wide.Lobby()->CurrentProfile(); }));
    ASSERT_TRUE(
        Run(b, {&a, &b, &wide}, [&] { return Friends(b).AddOrAcceptFriendByIdAsync(UserId(a)); }));
    ASSERT_TRUE(Run(b, {&a, &b, &wide},
                    [&] { return Friends(b).AddOrAcceptFriendByIdAsync(UserId(wide)); }));
    const std::pair<GameClient*, const char*> shapes[] = {{&a, "9x16"}, {&wide, "16x9"}};
    // Takes two pictures, for example invite-popup-9x16.png and invite-popup-ar-9x16.png. English
    // is set again at the end because the callers compare English texts.
    const auto shootBoth = [&](GameClient& client, const std::string& name, const char* shape) {
        Shoot(client, (name + "-" + shape + ".png").c_str());
        client.ChooseLanguage("ar");
        Shoot(client, (name + "-ar-" + shape + ".png").c_str());
        client.ChooseLanguage("en");
    };
    for (const auto& [client, shape] : shapes) {
        ASSERT_TRUE(client->Tap("Notifications"));
        ASSERT_TRUE(PumpUntil({&a, &b, &wide},
                              [&] { return client->Engine().FindNode("Request_" + UserId(b)); }));
        shootBoth(*client, "notifications-friend-request", shape);
        ASSERT_TRUE(client->Tap("AcceptRequest"));
        ASSERT_TRUE(PumpUntil({&a, &b, &wide},
                              [&] { return !client->Engine().FindNode("Request_" + UserId(b)); }));
        ASSERT_TRUE(client->Tap("NotificationsPanelBack"));
    }
    networking::RoomRpcResponse room;
    // One room serves both invites: b alone sits in it and four seats are needed, so it stays open
    // while the pictures are taken.
    ASSERT_TRUE(Run(b, {&a, &b, &wide}, [&]() -> engine::Task<> {
        room = co_await b.Quorvi()->CreatePrivateRoomAsync(4, "four_player", false);
        co_await b.Quorvi()->JoinMatchAsync(room.matchId);
    }));
    for (const auto& [client, shape] : shapes) {
        ASSERT_TRUE(Run(b, {&a, &b, &wide}, [&, c = client] {
            return Friends(b).SendRoomInviteAsync(UserId(*c), room.roomCode);
        }));
        ASSERT_TRUE(PumpUntil({&a, &b, &wide},
                              [&] { return client->Engine().FindNode("InviteBox") != nullptr; }));
        EXPECT_EQ(client->TextOf("InviteStatus"), ShownName(b) + " invited you to play.");
        shootBoth(*client, "invite-popup", shape);
        // Closes the popup without joining, so the room is unchanged for the next shape.
        ASSERT_TRUE(client->Tap("InviteDismiss"));
    }
}

}  // namespace
}  // namespace velmora::testing
