#include <gtest/gtest.h>

#include <string>

#include "engine/engine.hpp"
#include "engine/localization/localization.hpp"
#include "engine/scene/node.hpp"
#include "engine/store/key_value_store.hpp"
#include "lobby/lobby_controller.hpp"
#include "match/match_presentation_controller.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/lobby/looks.hpp"
#include "tests/networking/support/test_server.hpp"

namespace velmora::testing {
namespace {

// Two people in a quick four-player match with two server bots (every match pays here). The
// first to surrender is out at once with their own result, and the match is no longer theirs
// on this device or after a restart; the second's surrender ends the match, as bots never
// play on alone.
class SurrenderFlowTest : public ::testing::TestWithParam<Look> {
  protected:
    networking::testing::TestServer server{[](server::ServerConfig& config) {
        config.FourPlayerBotFillSeconds = 1;
        config.MinRewardedTurns = 0;
    }};
    GameClient a{server.ClientSettings(), NewDataFolder(), GetParam().screen};
    GameClient b{server.ClientSettings(), NewDataFolder(), GetParam().screen};

    static std::string Tr(GameClient& client, const char* key) {
        return client.Engine().GetLocalization().Text(key);
    }
    bool Surrender(GameClient& client) {
        return client.Tap("SurrenderButton") && client.Tap("ConfirmButton");
    }
};

TEST_P(SurrenderFlowTest, TheFirstToGiveUpInFourIsOutAtOnceWithTheirResult) {
    const bool english = English(GetParam());
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return InLobby(a) && InLobby(b); }));
    for (GameClient* client : {&a, &b}) {
        ChooseLanguage(*client, GetParam().language);
        ASSERT_TRUE(client->Tap("PlayOnline"));
        ASSERT_TRUE(client->Tap("QuickFourPlayer"));
    }
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        const networking::MatchSnapshot* snapshot =
            a.Scene() == "Match" && b.Scene() == "Match" ? a.Realtime()->LastSnapshot() : nullptr;
        return snapshot && snapshot->started && snapshot->players.size() == 4 &&
               a.Quorvi()->CurrentMatch() && a.Presenter() && a.Presenter()->LocalColor() >= 0 &&
               b.Presenter() && b.Presenter()->LocalColor() >= 0;
    }));
    const std::string matchId = a.Quorvi()->CurrentMatch()->matchId;

    ASSERT_TRUE(a.Tap("SurrenderButton"));
    const std::string hint = a.TextOf("Hint");
    EXPECT_EQ(hint, Tr(a, "match.surrender.hint.four"));
    if (english) {
        EXPECT_EQ(hint, "You are out at once; the others play on.");
    }
    ShootLook(a, "surrender", "surrender-question", GetParam());
    ASSERT_TRUE(a.Tap("ConfirmButton"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return ResultShown(a); }));
    const std::string result = a.TextOf("ResultText");
    EXPECT_EQ(result.rfind(Tr(a, "match.defeat"), 0), 0u) << result;
    if (english) {
        EXPECT_EQ(result,
                  "DEFEAT\nYOU SURRENDERED  \u2022  PLACE 4 OF 4\n+20 XP  \u2022  +15 COINS");
    }
    EXPECT_EQ(a.TextOf("CardCheckVerdict"), "") << "the match's cards are still to come";
    EXPECT_EQ(a.Engine().FindNode("SurrenderButton"), nullptr) << "no second surrender";
    EXPECT_EQ(a.Quorvi()->CurrentMatch(), nullptr);
    EXPECT_FALSE(a.Engine().GetStore().Has(networking::QuorviGameService::ActiveMatchKey));
    EXPECT_FALSE(ResultShown(b)) << "the others play on";
    ShootLook(a, "surrender", "surrender-result", GetParam());

    // BACK TO LOBBY, where the loss is already in the profile while the match goes on.
    ASSERT_TRUE(a.Tap("BackButton"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return InLobby(a); }));
    EXPECT_EQ(a.Lobby()->CurrentProfile()->losses, 1);
    ASSERT_TRUE(a.Lobby()->CurrentProfile()->wallet);
    EXPECT_EQ(a.Lobby()->CurrentProfile()->wallet->coins, 515);

    // A restart starts in the lobby; so does one whose device still names the match, as the
    // server no longer seats the player in it.
    a.Restart();
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return InLobby(a); }));
    {
        engine::Engine::Binding bound(a.Engine());
        a.Engine().GetStore().SetString(networking::QuorviGameService::ActiveMatchKey, matchId);
        a.Engine().GetStore().Flush();
    }
    a.Restart();
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return InLobby(a); }));
    EXPECT_FALSE(a.Engine().GetStore().Has(networking::QuorviGameService::ActiveMatchKey));
    EXPECT_FALSE(ResultShown(b));

    // The other person gives up too: only bots are left, so the match ends.
    ASSERT_TRUE(Surrender(b));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return ResultShown(b); }));
    if (english) {
        EXPECT_EQ(b.TextOf("ResultText"),
                  "DEFEAT\nYOU SURRENDERED  \u2022  PLACE 3 OF 4\n+20 XP  \u2022  +15 COINS");
        EXPECT_EQ(b.TextOf("CardCheckVerdict"), "Cards verified");
    }
    EXPECT_EQ(b.Quorvi()->CurrentMatch(), nullptr);
    EXPECT_EQ(a.Scene(), "Lobby");
    ShootLook(b, "surrender", "surrender-match-end", GetParam());
    // The match's end leaves the first player's result as it was: it counts once.
    a.Restart();
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return InLobby(a); }));
    EXPECT_EQ(a.Lobby()->CurrentProfile()->matches, 1);
    EXPECT_EQ(a.Lobby()->CurrentProfile()->losses, 1);
    EXPECT_EQ(a.Lobby()->CurrentProfile()->wallet->coins, 515);
}

INSTANTIATE_TEST_SUITE_P(Looks, SurrenderFlowTest, ::testing::ValuesIn(kLooks), LookName);

}  // namespace
}  // namespace velmora::testing
