/*
 * Starts the game at several window sizes against a test server and measures where its nodes end
 * up on the screen. One suite goes through the lobby, settings, local and online matches and their
 * dialogs; the other looks at the home screen by window and language, label sizes included. Both
 * wait for a screen to appear, check rectangles in screen pixels, then save a picture. The
 * pictures are only checked to exist, so what is asserted about the layout comes from the
 * rectangles and font sizes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "lobby/lobby_controller.hpp"
#include "match/match_presentation_controller.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "settings/settings_service.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/networking/support/recording_relay.hpp"
#include "tests/networking/support/test_server.hpp"
#include "ui/wide_layout.hpp"

namespace velmora::testing {
namespace {

// Saves `language` in the client's settings, which show it from then on.
void ChooseLanguage(GameClient& client, const char* language) {
    // Bound until the function returns, because SettingsService::Instance() is asked twice and
    // both calls are meant for this client's engine.
    engine::Engine::Binding bound(client.Engine());
    // Works on a copy of all values and changes one of them, so saving leaves the player's other
    // settings as they were.
    settings::SettingsValues values = settings::SettingsService::Instance()->Values();
    values.language = language;
    settings::SettingsService::Instance()->Save(values);
}

// The name ends up in picture files and in test names, so it must be unique and hold just letters,
// digits or underscores.
struct Shape {
    const char* name;
    engine::ScreenSize screen;
};

// Phone portrait, tablet portrait, desktop landscape, a wide desktop and a square window.
constexpr Shape kShapes[] = {{"9x16", {1080, 1920}},
                             {"3x4", {1440, 1920}},
                             {"16x9", {1920, 1080}},
                             {"21x9", {2520, 1080}},
                             {"1x1", {1200, 1200}}};

// The whole game app at every window shape against a real server: each screen is drawn
// whole inside the window (the pictures are for people to look at), and what the player
// reads or touches lies inside it.
class WindowShapesTest : public ::testing::TestWithParam<Shape> {
  protected:
    // GoogleTest builds a new fixture for each test and parameter, so every run has a server of
    // its own. It comes before the relay, which needs its port.
    networking::testing::TestServer server;
    networking::testing::RecordingRelay relay{server.Port()};
    std::filesystem::path folder = std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "shapes";

    // The settings come in by value: the port is replaced in this copy, and everything else still
    // describes the real server.
    static networking::GameServerSettings Through(const networking::testing::RecordingRelay& relay,
                                                  networking::GameServerSettings settings) {
        settings.port = relay.Port();
        return settings;
    }

    void Shoot(GameClient& client, const std::string& name) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / (name + "-" + GetParam().name + ".png");
        // A picture left by an earlier run would satisfy the check below even if nothing had been
        // saved now.
        std::filesystem::remove(file);
        client.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }

    // The named node's rectangle lies inside the window.
    void ExpectInside(GameClient& client, const char* name) {
        engine::Node* node = client.Engine().FindNode(name);
        // Ends this helper only; the calling test goes on and reports its other nodes as well.
        ASSERT_NE(node, nullptr) << name;
        const engine::RectF rect = node->Rect().ScreenRect();
        const engine::ScreenSize screen = GetParam().screen;
        // Half a pixel is allowed for rounding on every side: in a window 1920 wide the right edge
        // may lie at 1920.5 but not at 1921.
        EXPECT_GE(rect.x, -0.5f) << name;
        EXPECT_GE(rect.y, -0.5f) << name;
        EXPECT_LE(rect.x + rect.width, static_cast<float>(screen.width) + 0.5f) << name;
        EXPECT_LE(rect.y + rect.height, static_cast<float>(screen.height) + 0.5f) << name;
    }

    // The named dialog's dimming covers the whole window, the bands beside its frame too.
    void ExpectCoversWindow(GameClient& client, const char* dialog) {
        // The dialog may have been opened by a tap with no frame since, as LeaveConfirm is, so its
        // rectangles are brought up to date first.
        client.Engine().UpdateLayout();
        engine::Node* node = client.Engine().FindNode(dialog);
        // A missing dialog and a dialog without dimming both end as null and fail at the same
        // check.
        engine::Node* dim = node ? node->FindChild("Dim") : nullptr;
        ASSERT_NE(dim, nullptr) << dialog;
        const engine::RectF rect = dim->Rect().ScreenRect();
        const engine::ScreenSize screen = GetParam().screen;
        // The reverse of ExpectInside: edges may go beyond the window but not fall short. At 2520
        // wide the right edge must reach 2519.5.
        EXPECT_LE(rect.x, 0.5f) << dialog;
        EXPECT_LE(rect.y, 0.5f) << dialog;
        EXPECT_GE(rect.x + rect.width, static_cast<float>(screen.width) - 0.5f) << dialog;
        EXPECT_GE(rect.y + rect.height, static_cast<float>(screen.height) - 0.5f) << dialog;
    }
};

TEST_P(WindowShapesTest, LobbySettingsAndALocalMatchAreWhole) {
    GameClient a{server.ClientSettings(), NewDataFolder(), GetParam().screen};
    // The home screen is measured once the player's profile has arrived.
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Lobby() && a.Lobby()->CurrentProfile(); }));
    for (const char* name : {"Header", "PlayOnline", "PlayOffline", "Settings", "Status"})
        ExpectInside(a, name);
    Shoot(a, "lobby-home");
    ASSERT_TRUE(a.Tap("Settings"));
    a.Frame();
    ExpectCoversWindow(a, "SettingsScreen");
    Shoot(a, "settings");
    ASSERT_TRUE(a.Tap("Close"));
    ASSERT_TRUE(a.Tap("PlayOffline"));
    ASSERT_TRUE(a.Tap("Easy"));
    // The leave button belongs to the match screen, so finding it shows that the lobby has been
    // left.
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Engine().FindNode("LeaveButton") != nullptr; }));
    // Lets the new scene run on for a while before it is measured and drawn.
    a.Frame(1.0);
    for (const char* name : {"Status", "BoardFrame", "Seat0", "Seat2", "DrawButton", "LeaveButton"})
        ExpectInside(a, name);
    Shoot(a, "match-local");
    ASSERT_TRUE(a.Tap("LeaveButton"));
    ExpectCoversWindow(a, "LeaveConfirm");
    Shoot(a, "match-leave-confirm");
}

TEST_P(WindowShapesTest, AnOnlineMatchAndTheReconnectOverlayAreWhole) {
    // Only a goes through the relay, so dropping its connections later leaves b in the match.
    GameClient a{Through(relay, server.ClientSettings()), NewDataFolder(), GetParam().screen};
    GameClient b{server.ClientSettings(), NewDataFolder(), GetParam().screen};
    // The callback runs partway through the start, while the room's code can still be copied; once
    // the match is on, that screen is gone.
    ASSERT_TRUE(StartPrivateMatch(a, b, [&] {
        ExpectInside(a, "CopyCode");
        Shoot(a, "lobby-waiting-room");
    }));
    a.Frame(1.0);
    // An online match is checked for its surrender button where the local one has the draw and
    // leave buttons.
    for (const char* name : {"Status", "BoardFrame", "Seat0", "Seat2", "SurrenderButton"})
        ExpectInside(a, name);
    Shoot(a, "match-online");

    relay.DropConnections();
    // The overlay appears some time after the cut, so it is waited for. It must lie inside the
    // window while its dimming fills all of it.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Engine().FindNode("ReconnectOverlay"); }));
    ExpectInside(a, "ReconnectOverlay");
    ExpectCoversWindow(a, "ReconnectOverlay");
    Shoot(a, "match-reconnecting");
}

// The Master's match in English and in Arabic: its seat plate names it ("MASTER BOT").
TEST_P(WindowShapesTest, AMatchAgainstTheMasterIsWholeInEnglishAndArabic) {
    for (const char* locale : {"en", "ar"}) {
        // Adds the locale to any failure in this pass, as both passes run the same checks.
        SCOPED_TRACE(locale);
        // A new client with a new data folder for each locale, so the language saved in the first
        // pass is not carried into the second.
        GameClient a{server.ClientSettings(), NewDataFolder(), GetParam().screen};
        ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Lobby() && a.Lobby()->CurrentProfile(); }));
        // Chosen while still in the lobby, so the offline menu and the match are both shown in
        // that language.
        ChooseLanguage(a, locale);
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

// A window and a language tested together; the list below picks the pairs and leaves out Arabic at
// 3x4.
struct HomeCase {
    const char* name;
    engine::ScreenSize screen;
    const char* language;
};

constexpr HomeCase kHomeCases[] = {
    {"9x16_en", {1080, 1920}, "en"}, {"9x16_ar", {1080, 1920}, "ar"},
    {"3x4_en", {1440, 1920}, "en"},  {"16x9_en", {1920, 1080}, "en"},
    {"16x9_ar", {1920, 1080}, "ar"}, {"21x9_en", {2520, 1080}, "en"},
    {"21x9_ar", {2520, 1080}, "ar"},
};

// GoogleTest finds this by its argument type and prints the case's name in messages; otherwise it
// would print the struct's bytes.
void PrintTo(const HomeCase& c, std::ostream* out) {
    *out << c.name;
}

// The home screen at the window shapes people play in, in English and in Arabic: every button
// lies inside the window, and the labels of its smallest buttons are drawn at a size one reads
// (at least 19 pixels, as the portrait phone shows them; larger in a wide window).
class HomeScreenShapesTest : public ::testing::TestWithParam<HomeCase> {
  protected:
    networking::testing::TestServer server;

    // The size in screen pixels that a button's label is drawn at.
    static float LabelPixels(GameClient& client, const char* button) {
        client.Engine().UpdateLayout();
        engine::Node* node = client.Engine().FindNode(button);
        engine::Node* label = node ? node->FindChild("Label") : nullptr;
        // Zero is below any minimum, so a missing button or label fails the size check without
        // ending the test.
        if (!label) return 0;
        // Screen pixels for one layout unit. A label 40 units high that covers 30 pixels gives
        // 0.75, so a font size of 28 is drawn at 21 pixels.
        const float perUnit = label->Rect().ScreenRect().height / label->Rect().Size().y;
        return static_cast<float>(label->GetComponent<engine::Text>()->FontSize()) * perUnit;
    }
};

TEST_P(HomeScreenShapesTest, TheSmallestLabelsReadAndEveryButtonIsInside) {
    const HomeCase& c = GetParam();
    GameClient a{server.ClientSettings(), NewDataFolder(), c.screen};
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Lobby() && a.Lobby()->CurrentProfile(); }));
    ChooseLanguage(a, c.language);
    // One frame after the language change, so the labels are measured with their new texts.
    a.Frame();
    // The minimum is in drawn pixels: 20 where the layout counts as wide, 19 elsewhere. The 0.01
    // taken off below absorbs floating-point rounding.
    const float minimum = presentation::WideLayout::IsWide(c.screen) ? 20.0f : 19.0f;
    for (const char* name : {"Rewards", "Season", "Achievements", "Events", "Tournament"})
        EXPECT_GE(LabelPixels(a, name), minimum - 0.01f) << name;
    for (const char* name :
         {"Header", "PlayOnline", "PrivateRoom", "PlayOffline", "Friends", "Notifications",
          "Profile", "Store", "Settings", "Rewards", "Tournament"}) {
        const engine::RectF rect = a.Engine().FindNode(name)->Rect().ScreenRect();
        EXPECT_GE(rect.x, -0.5f) << name;
        EXPECT_GE(rect.y, -0.5f) << name;
        EXPECT_LE(rect.x + rect.width, static_cast<float>(c.screen.width) + 0.5f) << name;
        EXPECT_LE(rect.y + rect.height, static_cast<float>(c.screen.height) + 0.5f) << name;
    }
    const std::filesystem::path folder = std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "shapes";
    std::filesystem::create_directories(folder);
    // The case name carries both shape and language, as in "home-16x9_ar.png", so no two cases
    // write the same picture.
    const std::filesystem::path file = folder / (std::string("home-") + c.name + ".png");
    std::filesystem::remove(file);
    a.Screenshot(file);
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

INSTANTIATE_TEST_SUITE_P(Shapes, HomeScreenShapesTest, ::testing::ValuesIn(kHomeCases),
                         [](const ::testing::TestParamInfo<HomeCase>& info) {
                             // Used as the last part of the test's name, which allows running one
                             // case by filter, such as 21x9_ar.
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Shapes, WindowShapesTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             // Gives names such as Shape16x9.
                             return std::string("Shape") + info.param.name;
                         });

}  // namespace
}  // namespace velmora::testing
