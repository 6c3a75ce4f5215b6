#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/networking/support/test_server.hpp"

namespace velmora::testing {
namespace {

// Two whole game apps against a real server whose quick four-player searches get server
// bots after one second.
class SearchScreenTest : public ::testing::Test {
  protected:
    networking::testing::TestServer server{
        [](server::ServerConfig& config) { config.FourPlayerBotFillSeconds = 1; }};
    GameClient a{server.ClientSettings(), NewDataFolder()};
    GameClient b{server.ClientSettings(), NewDataFolder()};

    void StartBoth() {
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
            return a.Lobby() && a.Lobby()->CurrentProfile() && b.Lobby() &&
                   b.Lobby()->CurrentProfile();
        }));
    }

    static bool Shown(GameClient& client, const char* name) {
        return client.Engine().FindNode(name) != nullptr;
    }
    // The text of `child` under the active node `parent`.
    static std::string ChildText(GameClient& client, const char* parent, const char* child) {
        engine::Node* node = client.Engine().FindNode(parent);
        node = node ? node->Find(child) : nullptr;
        auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "";
    }
};

// A public search has its own screen: its mode, the time waited, the players found, and
// no code to copy; its CANCEL goes back to the play modes.
TEST_F(SearchScreenTest, APublicSearchShowsItsOwnScreenAndCancelsToThePlayModes) {
    StartBoth();
    ASSERT_TRUE(a.Tap("PlayOnline"));
    ASSERT_TRUE(a.Tap("RankedOneVsOne"));
    EXPECT_EQ(ChildText(a, "WaitingPanel", "Title"), "FINDING A MATCH");
    EXPECT_EQ(a.TextOf("SearchMode"), "RANKED 1 VS 1");
    EXPECT_EQ(a.TextOf("SearchFound"), "PLAYERS FOUND  1 / 2");
    EXPECT_FALSE(Shown(a, "CopyCode"));
    a.Frame(7.2);
    EXPECT_EQ(a.TextOf("SearchWaited"), "WAITED  0:07");
    const std::filesystem::path file =
        std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "lobby-search.png";
    std::filesystem::create_directories(file.parent_path());
    a.Screenshot(file);

    ASSERT_TRUE(a.Tap("Cancel"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return Shown(a, "ModePanel"); }));
    EXPECT_FALSE(Shown(a, "PrivatePanel"));

    // A private room keeps its code and the button that copies it.
    ASSERT_TRUE(a.Tap("ModePanelBack"));
    ASSERT_TRUE(a.Tap("PrivateRoom"));
    ASSERT_TRUE(a.Tap("CreateTwoClassic"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return !a.Lobby()->CurrentRoomCode().empty(); }));
    EXPECT_EQ(ChildText(a, "WaitingPanel", "Title"), "WAITING FOR PLAYERS");
    EXPECT_TRUE(Shown(a, "CopyCode"));
    EXPECT_FALSE(Shown(a, "SearchInfo"));
    ASSERT_TRUE(a.Tap("Cancel"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return Shown(a, "PrivatePanel"); }));
}

// Two players in a quick four-player search start together after the wait, with two
// server bots labelled as bots on their plates.
TEST_F(SearchScreenTest, AQuickFourPlayerSearchIsFilledWithLabelledBots) {
    StartBoth();
    for (GameClient* client : {&a, &b}) {
        ASSERT_TRUE(client->Tap("PlayOnline"));
        ASSERT_TRUE(client->Tap("QuickFourPlayer"));
    }
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return a.Scene() == "Match" && b.Scene() == "Match" && Shown(a, "Seat3") &&
               !ChildText(a, "Seat3", "Name").empty();
    }));
    int bots = 0;
    for (const char* seat : {"Seat0", "Seat1", "Seat2", "Seat3"}) {
        ASSERT_TRUE(Shown(a, seat)) << seat;
        bots += ChildText(a, seat, "Connection") == "BOT" ? 1 : 0;
    }
    EXPECT_EQ(bots, 2);
}

// Two players waiting in a quick four-player search that the server never fills with bots:
// each waiting panel counts both, at a phone's and a desktop's shape, in English and Arabic.
TEST(FourPlayerSearchTest, BothWaitingPlayersSeeTwoOfFourFound) {
    networking::testing::TestServer server{
        [](server::ServerConfig& config) { config.FourPlayerBotFillSeconds = 0; }};
    const std::filesystem::path folder = std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "shapes";
    std::filesystem::create_directories(folder);
    const std::pair<const char*, engine::ScreenSize> shapes[] = {{"9x16", {1080, 1920}},
                                                                 {"16x9", {1920, 1080}}};
    for (const auto& [shape, screen] : shapes) {
        GameClient a{server.ClientSettings(), NewDataFolder(), screen};
        GameClient b{server.ClientSettings(), NewDataFolder()};
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
            return a.Lobby() && a.Lobby()->CurrentProfile() && b.Lobby() &&
                   b.Lobby()->CurrentProfile();
        }));
        for (GameClient* client : {&a, &b}) {
            ASSERT_TRUE(client->Tap("PlayOnline"));
            ASSERT_TRUE(client->Tap("QuickFourPlayer"));
        }
        EXPECT_TRUE(PumpUntil({&a, &b},
                              [&] {
                                  return a.TextOf("SearchFound") == "PLAYERS FOUND  2 / 4" &&
                                         b.TextOf("SearchFound") == "PLAYERS FOUND  2 / 4";
                              }))
            << shape << ": " << a.TextOf("SearchFound") << " and " << b.TextOf("SearchFound");
        a.Screenshot(folder / (std::string("lobby-search-four-") + shape + ".png"));
        a.ChooseLanguage("ar");
        a.Frame();
        a.Screenshot(folder / (std::string("lobby-search-four-ar-") + shape + ".png"));
        // One player leaves: the other is told it waits alone again.
        ASSERT_TRUE(a.Tap("Cancel"));
        EXPECT_TRUE(
            PumpUntil({&a, &b}, [&] { return b.TextOf("SearchFound") == "PLAYERS FOUND  1 / 4"; }));
    }
}

}  // namespace
}  // namespace velmora::testing
