#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/node.hpp"
#include "engine/ui/text_input.hpp"
#include "lobby/lobby_controller.hpp"
#include "match/match_presentation_controller.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "settings/settings_service.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/networking/support/recording_relay.hpp"
#include "tests/networking/support/test_server.hpp"

namespace velmora::testing {
namespace {

struct Shape {
    const char* name;
    engine::ScreenSize screen;
};

// Phone portrait, tablet portrait, desktop landscape and a square window.
constexpr Shape kShapes[] = {
    {"9x16", {1080, 1920}}, {"3x4", {1440, 1920}}, {"16x9", {1920, 1080}}, {"1x1", {1200, 1200}}};

// The whole game app at every window shape against a real server: each screen is drawn
// whole inside the window (the pictures are for people to look at), and what the player
// reads or touches lies inside it.
class WindowShapesTest : public ::testing::TestWithParam<Shape> {
  protected:
    networking::testing::TestServer server;
    networking::testing::RecordingRelay relay{server.Port()};
    std::filesystem::path folder = std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "shapes";

    static networking::GameServerSettings Through(const networking::testing::RecordingRelay& relay,
                                                  networking::GameServerSettings settings) {
        settings.port = relay.Port();
        return settings;
    }

    void Shoot(GameClient& client, const std::string& name) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / (name + "-" + GetParam().name + ".png");
        std::filesystem::remove(file);
        client.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }

    // The named node's rectangle lies inside the window.
    void ExpectInside(GameClient& client, const char* name) {
        engine::Node* node = client.Engine().FindNode(name);
        ASSERT_NE(node, nullptr) << name;
        const engine::RectF rect = node->Rect().ScreenRect();
        const engine::ScreenSize screen = GetParam().screen;
        EXPECT_GE(rect.x, -0.5f) << name;
        EXPECT_GE(rect.y, -0.5f) << name;
        EXPECT_LE(rect.x + rect.width, static_cast<float>(screen.width) + 0.5f) << name;
        EXPECT_LE(rect.y + rect.height, static_cast<float>(screen.height) + 0.5f) << name;
    }
};

TEST_P(WindowShapesTest, LobbySettingsAndALocalMatchAreWhole) {
    GameClient a{server.ClientSettings(), NewDataFolder(), GetParam().screen};
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Lobby() && a.Lobby()->CurrentProfile(); }));
    for (const char* name : {"Header", "PlayOnline", "PlayOffline", "Settings", "Status"})
        ExpectInside(a, name);
    Shoot(a, "lobby-home");
    ASSERT_TRUE(a.Tap("Settings"));
    a.Frame();
    Shoot(a, "settings");
    ASSERT_TRUE(a.Tap("Close"));
    ASSERT_TRUE(a.Tap("PlayOffline"));
    ASSERT_TRUE(a.Tap("Easy"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Engine().FindNode("LeaveButton") != nullptr; }));
    a.Frame(1.0);
    for (const char* name : {"Status", "BoardFrame", "Seat0", "Seat2", "DrawButton", "LeaveButton"})
        ExpectInside(a, name);
    Shoot(a, "match-local");
    ASSERT_TRUE(a.Tap("LeaveButton"));
    Shoot(a, "match-leave-confirm");
}

TEST_P(WindowShapesTest, AnOnlineMatchAndTheReconnectOverlayAreWhole) {
    GameClient a{Through(relay, server.ClientSettings()), NewDataFolder(), GetParam().screen};
    GameClient b{server.ClientSettings(), NewDataFolder(), GetParam().screen};
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return a.Lobby() && a.Lobby()->CurrentProfile() && b.Lobby() && b.Lobby()->CurrentProfile();
    }));
    ASSERT_TRUE(a.Tap("PrivateRoom"));
    ASSERT_TRUE(a.Tap("CreateTwoClassic"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !a.Lobby()->CurrentRoomCode().empty(); }));
    ExpectInside(a, "CopyCode");
    Shoot(a, "lobby-waiting-room");
    ASSERT_TRUE(b.Tap("PrivateRoom"));
    b.Lobby()->joinCodeInput->SetText(a.Lobby()->CurrentRoomCode());
    ASSERT_TRUE(b.Tap("Join"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return a.Presenter() && b.Presenter() && a.Presenter()->LocalColor() >= 0 &&
               b.Presenter()->LocalColor() >= 0;
    }));
    a.Frame(1.0);
    for (const char* name : {"Status", "BoardFrame", "Seat0", "Seat2", "SurrenderButton"})
        ExpectInside(a, name);
    Shoot(a, "match-online");

    relay.DropConnections();
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Engine().FindNode("ReconnectOverlay"); }));
    ExpectInside(a, "ReconnectOverlay");
    Shoot(a, "match-reconnecting");
}

// The Master's match in English and in Arabic: its seat plate names it ("MASTER BOT").
TEST_P(WindowShapesTest, AMatchAgainstTheMasterIsWholeInEnglishAndArabic) {
    for (const char* locale : {"en", "ar"}) {
        SCOPED_TRACE(locale);
        GameClient a{server.ClientSettings(), NewDataFolder(), GetParam().screen};
        ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Lobby() && a.Lobby()->CurrentProfile(); }));
        {
            engine::Engine::Binding bound(a.Engine());
            settings::SettingsValues values = settings::SettingsService::Instance()->Values();
            values.language = locale;
            settings::SettingsService::Instance()->Save(values);
        }
        ASSERT_TRUE(a.Tap("PlayOffline"));
        ExpectInside(a, "Master");
        Shoot(a, std::string("lobby-offline-") + locale);
        ASSERT_TRUE(a.Tap("Master"));
        ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Engine().FindNode("LeaveButton") != nullptr; }));
        a.Frame(1.0);
        for (const char* name : {"Status", "BoardFrame", "Seat0", "Seat2", "DrawButton"})
            ExpectInside(a, name);
        Shoot(a, std::string("match-master-") + locale);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowShapesTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::string("Shape") + info.param.name;
                         });

}  // namespace
}  // namespace velmora::testing
