/*
 * Takes a series of pictures in one run, moving client a through the lobby panels, a private match
 * and a lost connection. The checks cover the taps, the waits and the presence of each file; the
 * look of the pictures is not compared. The steps depend on each other, since a panel has to be
 * left by its Back button before the next one is opened from home.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "networking/client/realtime_socket.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "tests/lobby/online_fixture.hpp"

namespace velmora::testing {
namespace {

// Pictures of what a player sees, for people to look at: the lobby's home, profile and
// waiting panels, an online match in progress and the reconnect overlay.
class OnlineScreenshotsTest : public OnlineFixture {
  protected:
    std::filesystem::path folder = VELMORA_SCREENSHOT_DIR;

    void Shoot(GameClient& client, const char* name) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / name;
        // A picture left by an earlier run would satisfy the existence check, so it is removed
        // first.
        std::filesystem::remove(file);
        client.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
};

TEST_F(OnlineScreenshotsTest, LobbyPanelsMatchAndReconnectOverlay) {
    StartBoth();
    Shoot(a, "lobby-home.png");
    ASSERT_TRUE(a.Tap("ProfileButton"));
    Shoot(a, "lobby-profile.png");
    ASSERT_TRUE(a.Tap("ProfilePanelBack"));
    ASSERT_TRUE(a.Tap("PlayOnline"));
    Shoot(a, "lobby-modes.png");
    ASSERT_TRUE(a.Tap("ModePanelBack"));
    ASSERT_TRUE(a.Tap("PlayOffline"));
    Shoot(a, "lobby-offline.png");
    ASSERT_TRUE(a.Tap("OfflinePanelBack"));

    ASSERT_TRUE(a.Tap("PrivateRoom"));
    a.Lobby()->joinCodeInput->SetText("AB12CD");
    Shoot(a, "lobby-private.png");
    // The sample code was there for the picture; the field is emptied before a room is created.
    a.Lobby()->joinCodeInput->SetText("");
    ASSERT_TRUE(a.Tap("CreateTwoClassic"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !a.Lobby()->CurrentRoomCode().empty(); }));
    Shoot(a, "lobby-waiting.png");

    ASSERT_TRUE(b.Tap("PrivateRoom"));
    b.Lobby()->joinCodeInput->SetText(a.Lobby()->CurrentRoomCode());
    ASSERT_TRUE(b.Tap("Join"));
    WaitForMatchScenes();
    // Twelve applied moves bring the pawns into play before the picture is taken.
    ASSERT_TRUE(PlayMoves(a, 12));
    a.Frame(1.0);
    Shoot(a, "match-online.png");

    // The relay carries a's traffic alone, so b stays connected while a shows the overlay.
    relay.DropConnections();
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Engine().FindNode("ReconnectOverlay"); }));
    Shoot(a, "match-reconnecting.png");
}

}  // namespace
}  // namespace velmora::testing
