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

namespace velmora::testing {
namespace {

// The friends panel, the room invite popup and the notifications panel of whole game apps
// against a real server; pictures of each land in the screenshot folder.
class SocialFlowTest : public OnlineFixture {
  protected:
    std::filesystem::path folder = VELMORA_SCREENSHOT_DIR;

    static std::string UserId(GameClient& client) { return client.Quorvi()->Session()->UserId(); }
    static std::string Username(GameClient& client) {
        return client.Quorvi()->Session()->Username();
    }
    static social::FriendsService& Friends(GameClient& client) {
        return *client.Engine().FindComponent<social::FriendsService>();
    }
    // Starts a task of `client` and pumps `all` until it ends; false when it failed.
    template <class Start>
    bool Run(GameClient& client, std::initializer_list<GameClient*> all, Start start) {
        auto task = [&] {
            engine::Engine::Binding bound(client.Engine());
            return start();
        }();
        if (!PumpUntil(all, [&] { return task.IsDone(); })) return false;
        try {
            task.Result();
            return true;
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
            return false;
        }
    }
    // The state line of `other`'s row in `client`'s friends panel ("" without the row).
    static std::string StateOf(GameClient& client, GameClient& other) {
        engine::Node* row = client.Engine().FindNode("Friend_" + UserId(other));
        engine::Node* state = row ? row->FindChild("State") : nullptr;
        return state ? state->GetComponent<engine::Text>()->GetText() : "";
    }
    // Sends a request by name from the open friends panel; true once the list shows it.
    bool RequestByName(GameClient& from, GameClient& to) {
        from.Lobby()->friendsController->usernameInput->SetText("  " + Username(to));
        return from.Tap("AddFriend") &&
               PumpUntil({&a, &b}, [&] { return StateOf(from, to) == "REQUEST SENT"; });
    }
    void Shoot(GameClient& client, const char* name) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / name;
        std::filesystem::remove(file);
        client.Frame(0.5);
        client.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
};

TEST_F(SocialFlowTest, FriendsPanelShowsRequestsFriendsPresenceAndBlocks) {
    GameClient c{server.ClientSettings(), NewDataFolder()};
    StartBoth();
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return c.Lobby() && c.Lobby()->CurrentProfile(); }));

    ASSERT_TRUE(a.Tap("Friends"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.TextOf("FriendsStatus") == "No friends yet."; }));
    Shoot(a, "friends-empty.png");
    ASSERT_TRUE(RequestByName(a, b));
    EXPECT_EQ(StateOf(a, b), "REQUEST SENT");
    ASSERT_TRUE(RequestByName(a, c));
    EXPECT_EQ(a.TextOf("FriendsStatus"), "2 friends");

    ASSERT_TRUE(b.Tap("Friends"));
    ASSERT_TRUE(PumpUntil({&b}, [&] { return StateOf(b, a) == "REQUEST RECEIVED"; }));
    Shoot(b, "friends-request-received.png");
    ASSERT_TRUE(b.Tap("Accept"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return StateOf(b, a) == "ONLINE"; }));
    EXPECT_EQ(b.TextOf("FriendsStatus"), "1 friend");

    ASSERT_TRUE(a.Tap("FriendsRefresh"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return StateOf(a, b) == "ONLINE"; }));
    EXPECT_EQ(StateOf(a, c), "REQUEST SENT");
    EXPECT_FALSE(a.Engine().FindNode("Invite")->GetComponent<engine::Button>()->IsInteractable())
        << "no private room, no invite";
    Shoot(a, "friends-online-and-sent.png");

    // b plays c in a private room; a blocks c.
    ASSERT_TRUE(b.Tap("FriendsPanelBack"));
    ASSERT_TRUE(b.Tap("PrivateRoom"));
    ASSERT_TRUE(b.Tap("CreateTwoClassic"));
    ASSERT_TRUE(PumpUntil({&b}, [&] { return !b.Lobby()->CurrentRoomCode().empty(); }));
    ASSERT_TRUE(c.Tap("PrivateRoom"));
    c.Lobby()->joinCodeInput->SetText(b.Lobby()->CurrentRoomCode());
    ASSERT_TRUE(c.Tap("Join"));
    ASSERT_TRUE(PumpUntil({&b, &c}, [&] { return b.Presenter() && c.Presenter(); }));
    ASSERT_TRUE(Run(a, {&a, &b, &c}, [&] { return Friends(a).BlockFriendAsync(UserId(c)); }));
    ASSERT_TRUE(a.Tap("FriendsRefresh"));
    ASSERT_TRUE(PumpUntil(
        {&a, &b, &c}, [&] { return StateOf(a, b) == "IN MATCH" && StateOf(a, c) == "BLOCKED"; }));
    Shoot(a, "friends-in-match-and-blocked.png");
    ASSERT_TRUE(a.Tap("Delete"));
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return StateOf(a, b).empty(); }))
        << "the first row's DELETE ends the friendship";
}

TEST_F(SocialFlowTest, AnInviteFromTheFriendsPanelBringsTheFriendIntoTheRoomsMatch) {
    StartBoth();
    ASSERT_TRUE(Run(a, {&a, &b}, [&] { return Friends(a).AddOrAcceptFriendByIdAsync(UserId(b)); }));
    ASSERT_TRUE(Run(b, {&a, &b}, [&] { return Friends(b).AddOrAcceptFriendByIdAsync(UserId(a)); }));
    ASSERT_TRUE(a.Tap("PrivateRoom"));
    ASSERT_TRUE(a.Tap("CreateTwoClassic"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !a.Lobby()->CurrentRoomCode().empty(); }));
    const std::string code = a.Lobby()->CurrentRoomCode();

    ASSERT_TRUE(a.Tap("InviteFriends"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return StateOf(a, b) == "ONLINE"; }));
    ASSERT_TRUE(a.Tap("Invite"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.TextOf("FriendsStatus") == "Room invite sent."; }));
    Shoot(a, "friends-invite-sent.png");
    ASSERT_TRUE(a.Tap("FriendsPanelBack"));
    EXPECT_TRUE(a.Engine().FindNode("WaitingPanel")) << "back to the room's waiting screen";

    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.Engine().FindNode("InviteBox") != nullptr; }));
    EXPECT_EQ(b.TextOf("InviteTitle"), "ROOM INVITE");
    EXPECT_EQ(b.TextOf("InviteRoomCode"), code);
    EXPECT_EQ(b.TextOf("InviteStatus"), "A friend invited you to play.");
    Shoot(b, "invite-popup.png");
    ASSERT_TRUE(b.Tap("InviteAccept"));
    EXPECT_FALSE(b.Engine().FindNode("InviteBox")) << "the popup hides while joining";
    WaitForMatchScenes();
}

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
    EXPECT_EQ(b.TextOf("NotificationsBody").rfind("\u2022 FRIEND REQUEST\n", 0), 0u);

    ASSERT_TRUE(Run(b, {&a, &b}, [&] { return Friends(b).AddOrAcceptFriendByIdAsync(UserId(a)); }));
    networking::RoomRpcResponse room;
    ASSERT_TRUE(Run(a, {&a, &b}, [&]() -> engine::Task<> {
        room = co_await a.Quorvi()->CreatePrivateRoomAsync(2, "one_vs_one", false);
        co_await a.Quorvi()->JoinMatchAsync(room.matchId);
        co_await Friends(a).SendRoomInviteAsync(UserId(b), room.roomCode);
    }));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return b.TextOf("NotificationsStatus") == "2 recent notifications";
    })) << "a push refreshes the open panel";
    EXPECT_EQ(b.TextOf("NotificationsBody").rfind("\u2022 Room invite\n", 0), 0u);
    ASSERT_TRUE(b.Tap("InviteDismiss"));
    Shoot(b, "notifications-panel.png");
}

}  // namespace
}  // namespace velmora::testing
