#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/engine.hpp"
#include "engine/scene/node.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/match_history_panel_controller.hpp"
#include "match/match_presentation_controller.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/lobby/looks.hpp"
#include "tests/networking/support/test_server.hpp"

namespace velmora::testing {
namespace {

// Two players end a quick match (one gives up) and the winner finds it in the history of
// their profile, in both languages and window shapes (the pictures are for people to look at).
class MatchHistoryFlowTest : public ::testing::TestWithParam<Look> {
  protected:
    networking::testing::TestServer server{
        [](server::ServerConfig& config) { config.MinRewardedTurns = 0; }};
    GameClient a{server.ClientSettings(), NewDataFolder(), GetParam().screen};
    GameClient b{server.ClientSettings(), NewDataFolder(), GetParam().screen};
    // Unique to this process, so that runs side by side never share a picture.
    std::filesystem::path shots =
        std::filesystem::path(VELMORA_SCREENSHOT_DIR) / ("history-" + std::to_string(::getpid()));

    void SetUp() override {
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return InLobby(a) && InLobby(b); }));
        for (GameClient* client : {&a, &b}) ChooseLanguage(*client, GetParam().language);
    }

    void Shoot(GameClient& client, const std::string& name) {
        std::filesystem::create_directories(shots);
        const std::filesystem::path file = shots / (name + "-" + GetParam().name + ".png");
        client.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }

    // A quick match of a and b, `cards` cards long, that b gives up; both back in the lobby.
    void PlayMatchThatBGivesUp(int cards) {
        for (GameClient* client : {&a, &b}) {
            ASSERT_TRUE(client->Tap("PlayOnline"));
            ASSERT_TRUE(client->Tap("QuickOneVsOne"));
        }
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
            return a.Presenter() && b.Presenter() && a.Presenter()->LocalColor() >= 0 &&
                   b.Presenter()->LocalColor() >= 0;
        }));
        int drawn = 0;
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
            drawn += a.PlayTurnStep() ? 1 : 0;
            drawn += b.PlayTurnStep() ? 1 : 0;
            return drawn >= cards;
        }));
        ASSERT_TRUE(b.Tap("SurrenderButton"));
        ASSERT_TRUE(b.Tap("ConfirmButton"));
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return ResultShown(a) && ResultShown(b); }));
        for (GameClient* client : {&a, &b}) ASSERT_TRUE(client->Tap("BackButton"));
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return InLobby(a) && InLobby(b); }));
    }

    lobby::MatchHistoryPanelController* OpenHistory(GameClient& client) {
        EXPECT_TRUE(client.Tap("ProfileButton"));
        Shoot(client, "profile");
        EXPECT_TRUE(client.Tap("History"));
        auto* history = client.Engine().FindComponent<lobby::MatchHistoryPanelController>();
        EXPECT_TRUE(PumpUntil({&client}, [&] { return history && history->Page(); }));
        return history;
    }
};

TEST_P(MatchHistoryFlowTest, TheWinnerFindsTheEndedMatchInTheProfilesHistory) {
    PlayMatchThatBGivesUp(12);
    lobby::MatchHistoryPanelController* history = OpenHistory(a);
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->Page()->matches.size(), 1u);
    const networking::HistoryMatch& row = history->Page()->matches[0];
    EXPECT_EQ(row.result, "won");
    EXPECT_EQ(row.cardCheck, "verified");
    EXPECT_NE(a.Engine().FindNode("HistoryRow0"), nullptr);
    EXPECT_EQ(a.Engine().FindNode("HistoryRow1"), nullptr) << "one match, one row";
    if (English(GetParam())) {
        const networking::ProfileResponse& other = *b.Lobby()->CurrentProfile();
        const std::string name = other.displayName.empty() ? other.username : other.displayName;
        EXPECT_EQ(a.TextOf("Players"), "vs " + name);
        EXPECT_EQ(a.TextOf("Result"), "WON  \u00b7  Cards verified");
        EXPECT_NE(a.TextOf("When").find("1 VS 1"), std::string::npos) << a.TextOf("When");
    }
    Shoot(a, "history");
}

INSTANTIATE_TEST_SUITE_P(Looks, MatchHistoryFlowTest, ::testing::ValuesIn(kLooks), LookName);

}  // namespace
}  // namespace velmora::testing
