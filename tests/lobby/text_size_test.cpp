/*
 * Walks the lobby panels, an online match and a local match with large text, and reports labels
 * that are clipped. The single test body runs once for each combination of screen and language in
 * the table. Two clients share one server because the online match needs a second person; the
 * first does the walking and is the one checked. A stop is a tap, a wait for its content, a few
 * settling rounds and one drawn frame whose labels are examined.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/scene/node.hpp"
#include "lobby/friends_panel_controller.hpp"
#include "lobby/lobby_controller.hpp"
#include "match/match_presentation_controller.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "settings/settings_service.hpp"
#include "tests/app/support/clipped_labels.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/networking/support/test_server.hpp"

namespace velmora::testing {
namespace {

struct Walk {
    // Serves as the test's name suffix and as the end of its picture names, so it must be unique
    // and hold only characters GoogleTest accepts in a name.
    const char* name;
    engine::ScreenSize screen;
    const char* language;
};

// Phone portrait, desktop landscape and a square window, each in English and in Arabic.
constexpr Walk kWalks[] = {
    {"English9x16", {1080, 1920}, "en"}, {"English16x9", {1920, 1080}, "en"},
    {"English1x1", {1200, 1200}, "en"},  {"Arabic9x16", {1080, 1920}, "ar"},
    {"Arabic16x9", {1920, 1080}, "ar"},  {"Arabic1x1", {1200, 1200}, "ar"},
};

// Two players with large text walk every screen and panel, a local match and an online one;
// at each stop no label may run past its box or be cut.
class TextSizeTest : public ::testing::TestWithParam<Walk> {
  protected:
    // Declared before the clients, which take their settings from it and are destroyed before it.
    networking::testing::TestServer server;
    GameClient a{server.ClientSettings(), NewDataFolder(), GetParam().screen};
    GameClient b{server.ClientSettings(), NewDataFolder(), GetParam().screen};

    // Two engines live in one process, so the client's own is bound before the settings singleton
    // is used. The current values are read first and only language and text size are changed,
    // which keeps the other settings.
    static void Choose(GameClient& client) {
        engine::Engine::Binding bound(client.Engine());
        settings::SettingsValues values = settings::SettingsService::Instance()->Values();
        values.language = GetParam().language;
        values.textSize = static_cast<int>(settings::VelmoraTextSize::Large);
        settings::SettingsService::Instance()->Save(values);
    }
    // The condition counts its own calls, false for the first ten and true on the eleventh. Both
    // clients therefore run on for a short while without waiting for anything visible.
    void Settle() {
        int rounds = 0;
        PumpUntil({&a, &b}, [&] { return ++rounds > 10; });
    }
    // Draws what `client` shows now and checks its labels; `where` names the stop. A stop
    // with a picture name is saved for people to look at.
    void Check(GameClient& client, const std::string& where, const char* picture = nullptr) {
        Settle();
        client.Engine().SetDrawEnabled(true);
        client.Frame();
        for (const std::string& label : ClippedLabels(client.Engine())) {
            // A non-fatal failure, so one run lists the clipped labels of all the stops it
            // reaches.
            ADD_FAILURE() << where << ": " << label;
        }
        client.Engine().SetDrawEnabled(false);
        if (picture) {
            const std::filesystem::path folder =
                std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "large-text";
            std::filesystem::create_directories(folder);
            // The picture "store" in the first walk becomes "store-English9x16.png".
            client.Screenshot(folder / (std::string(picture) + "-" + GetParam().name + ".png"));
        }
    }
    // Opens a panel, checks it and closes it again. A wait that times out is only an EXPECT, so
    // the labels are still checked and the panel still closed. A failed tap is an ASSERT, which
    // leaves this helper but not the test that called it. With a null `back` the panel stays open.
    void Visit(const char* button, const char* back, const std::function<bool()>& ready,
               const char* picture = nullptr) {
        ASSERT_TRUE(a.Tap(button)) << button;
        EXPECT_TRUE(PumpUntil({&a, &b}, ready)) << button;
        Check(a, button, picture);
        if (back) {
            ASSERT_TRUE(a.Tap(back)) << back;
        }
    }
    bool Shows(const char* node) { return !a.TextOf(node).empty(); }
};

TEST_P(TextSizeTest, NoLabelIsClippedOnAnyScreen) {
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return a.Lobby() && a.Lobby()->CurrentProfile() && b.Lobby() && b.Lobby()->CurrentProfile();
    }));
    Choose(a);
    Choose(b);
    // Without this, a setting that failed to apply would let the whole walk pass at normal text
    // size.
    ASSERT_EQ(a.Engine().TextScale(), settings::SettingsService::LargeTextScale);
    Check(a, "home", "lobby-home");
    Visit("ProfileButton", "ProfilePanelBack", [&] { return Shows("PlayerId"); });
    // A condition that is true at once leaves the waiting to the settling rounds in Check.
    Visit("PlayOnline", "ModePanelBack", [] { return true; });
    Visit("PlayOffline", "OfflinePanelBack", [] { return true; });
    Visit("PrivateRoom", "PrivatePanelBack", [] { return true; });
    Visit(
        "Store", "StorePanelBack", [&] { return Shows("StoreWallet"); }, "store");
    // Stays open because the chests are reached from inside it; the tap on RewardsPanelBack below
    // closes it.
    Visit("Rewards", nullptr, [&] {
        engine::Node* mission = a.Engine().FindNode("Mission0");
        return mission && mission->ActiveInHierarchy();
    });
    Visit("OpenChests", "ChestsPanelBack", [] { return true; });
    ASSERT_TRUE(a.Tap("RewardsPanelBack"));
    Visit("Season", "SeasonPanelBack", [&] { return Shows("SeasonTitle"); });
    Visit("Achievements", "AchievementsPanelBack",
          [&] { return a.Engine().FindNode("Achievement_0") != nullptr; });
    Visit("Events", "EventsPanelBack", [] { return true; });
    Visit("Tournament", "TournamentPanelBack", [&] { return Shows("TournamentSummary"); });
    Visit("Notifications", "NotificationsPanelBack", [] { return true; });
    Visit("Friends", "FriendsPanelBack", [] { return true; });
    Visit(
        "Settings", "Close", [] { return true; }, "settings");

    // The callback checks the waiting stage, which is gone by the time this call returns.
    ASSERT_TRUE(StartPrivateMatch(a, b, [&] { Check(a, "waiting for players"); }));
    Check(a, "online match", "match-online");
    ASSERT_TRUE(a.Tap("ChatButton"));
    Check(a, "chat", "match-chat");
    ASSERT_TRUE(a.Tap("ChatClose"));
    ASSERT_TRUE(a.Tap("SurrenderButton"));
    Check(a, "surrender question");
    ASSERT_TRUE(a.Tap("ConfirmButton"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Engine().FindNode("ResultPanel") != nullptr; }));
    Check(a, "result");

    ASSERT_TRUE(a.Tap("BackButton"));
    // From here only the first client is pumped, as a local match needs no second person.
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Scene() == "Lobby" && a.Lobby(); }));
    ASSERT_TRUE(a.Tap("PlayOffline"));
    ASSERT_TRUE(a.Tap("Easy"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Engine().FindNode("LeaveButton") != nullptr; }));
    Check(a, "local match");
    ASSERT_TRUE(a.Tap("LeaveButton"));
    Check(a, "leave question");
}

INSTANTIATE_TEST_SUITE_P(Walks, TextSizeTest, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<Walk>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace velmora::testing
