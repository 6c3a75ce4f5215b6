/*
 * Plays two matches to their end on real clients and photographs the result panels, once for each
 * language and window shape in kLooks. The online match runs against a test server and ends by
 * surrender; the same client then goes back to the lobby and loses a local match whose state is
 * edited to be one card from over. Later steps rely on the screen the earlier ones leave, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/match_state.hpp"
#include "engine/engine.hpp"
#include "engine/localization/localization.hpp"
#include "engine/scene/node.hpp"
#include "lobby/lobby_controller.hpp"
#include "match/match_presentation_controller.hpp"
#include "match/offline_match_controller.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/lobby/looks.hpp"
#include "tests/networking/support/test_server.hpp"

namespace velmora::testing {
namespace {

// The result panels, for people to look at in both languages and window shapes: an online
// win after the opponent gave up (what was earned, the card check and record), and a local
// defeat with its REMATCH.
class ResultScreenshotsTest : public ::testing::TestWithParam<Look> {
  protected:
    // With no minimum number of turns, a match given up after a few cards still pays the XP and
    // coins expected below.
    networking::testing::TestServer server{
        [](server::ServerConfig& config) { config.MinRewardedTurns = 0; }};
    // The clients are declared after the server because their initialisers read its settings.
    GameClient a{server.ClientSettings(), NewDataFolder(), GetParam().screen};
    GameClient b{server.ClientSettings(), NewDataFolder(), GetParam().screen};

    void SetUp() override {
        // Both lobbies must be up before the language is changed.
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return InLobby(a) && InLobby(b); }));
        for (GameClient* client : {&a, &b}) ChooseLanguage(*client, GetParam().language);
    }
};

TEST_P(ResultScreenshotsTest, AnOnlineWinBySurrenderAndALocalDefeat) {
    for (GameClient* client : {&a, &b}) {
        ASSERT_TRUE(client->Tap("PlayOnline"));
        ASSERT_TRUE(client->Tap("QuickOneVsOne"));
    }
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return a.Presenter() && b.Presenter() && a.Presenter()->LocalColor() >= 0 &&
               b.Presenter()->LocalColor() >= 0;
    }));
    int cards = 0;
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        cards += a.PlayTurnStep() ? 1 : 0;
        cards += b.PlayTurnStep() ? 1 : 0;
        // Counts the turn steps taken by both players together, so the surrender comes after at
        // least 12 of them.
        return cards >= 12;
    }));
    ASSERT_TRUE(b.Tap("SurrenderButton"));
    // Compared with the client's own table, so this check holds in every language; the literal
    // texts below are checked in English only.
    EXPECT_EQ(b.TextOf("Hint"), b.Engine().GetLocalization().Text("match.surrender.hint"));
    ASSERT_TRUE(b.Tap("ConfirmButton"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return ResultShown(a) && ResultShown(b); }));
    if (English(GetParam())) {
        EXPECT_EQ(a.TextOf("ResultText"),
                  "VICTORY\nYOUR OPPONENT SURRENDERED\n+50 XP  \u2022  +50 COINS");
        EXPECT_EQ(b.TextOf("ResultText"), "DEFEAT\nYOU SURRENDERED\n+20 XP  \u2022  +15 COINS");
        EXPECT_EQ(a.TextOf("CardCheckVerdict"), "Cards verified");
    }
    ShootLook(a, "result", "online-win-by-surrender", GetParam());

    // A local match against the bot, one card from the bot's win.
    ASSERT_TRUE(a.Tap("BackButton"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return InLobby(a); }));
    ASSERT_TRUE(a.Tap("PlayOffline"));
    ASSERT_TRUE(a.Tap("Easy"));
    presentation::OfflineMatchController* driver = nullptr;
    ASSERT_TRUE(PumpUntil({&a}, [&] {
        // The controller is looked up again on each pass and only in the match scene; waiting for
        // its state as well makes the edits below possible.
        driver = a.Scene() == "Match"
                     ? a.Engine().FindComponent<presentation::OfflineMatchController>()
                     : nullptr;
        return driver && driver->State();
    }));
    for (core::PawnState& pawn : driver->State()->Pawns) {
        // Yellow's pawn 0 stands at 56 and its other pawns at 57, the last step.
        if (pawn.Color == core::PlayerColor::Yellow) pawn.Progress = pawn.Index == 0 ? 56 : 57;
    }
    // The finished count is stored apart from the pawns, so it is set to agree with them. A 1 then
    // takes pawn 0 from 56 to 57 and makes the count 4.
    driver->State()->GetPlayer(core::PlayerColor::Yellow)->FinishedPawns = 3;
    driver->byteSource = [] { return std::uint8_t{0}; };  // every card a 1
    ASSERT_TRUE(a.Tap("DrawButton"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return ResultShown(a); }));
    EXPECT_NE(a.Engine().FindNode("RematchButton"), nullptr);
    ShootLook(a, "result", "local-defeat", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Looks, ResultScreenshotsTest, ::testing::ValuesIn(kLooks), LookName);

}  // namespace
}  // namespace velmora::testing
