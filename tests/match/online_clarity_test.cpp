/*
 * Raises network messages on an online match scene and reads back what the player sees: names,
 * colours in play, the choice prompt, the notice for a card without a move, and the countdown. A
 * snapshot is raised first, as it seats the players, and card and turn messages follow it; Settle
 * is used where a check depends on the end of a reveal. The result texts are tested apart from a
 * scene, from a snapshot and an end message alone.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.hpp"
#include "match/board_art.hpp"
#include "match/online_result_texts.hpp"
#include "match/pawn_view.hpp"
#include "match/player_seat_view.hpp"
#include "tests/match/online_scene_fixture.hpp"

namespace velmora::presentation {
namespace {

using core::PlayerColor;
using testing::OnlineSceneFixture;

// Gives a fixed marker text when the seat, the child or its text is missing, so a check fails with
// a readable message instead of following a null pointer.
std::string TextOf(engine::Engine& engine, const std::string& seat, const char* child) {
    engine::Node* node = engine.FindNode(seat);
    node = node ? node->Find(child) : nullptr;
    auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "<none>";
}

networking::CardResultMessage Card(int color, int value, std::vector<int> legal) {
    networking::CardResultMessage m;
    m.color = color;
    m.value = value;
    m.legalPawns = std::move(legal);
    return m;
}

// The plate reads the name the player saved; the account's user name stands in when none
// was saved.
TEST(OnlineClarityTest, PlatesShowTheSavedDisplayName) {
    OnlineSceneFixture f;
    networking::MatchSnapshot snapshot = OnlineSceneFixture::Snapshot(0);
    snapshot.players[0].displayName = "Amal Q";
    f.realtime->SnapshotReceived.Raise(snapshot);
    EXPECT_EQ(TextOf(f.engine, "Seat0", "Name"), "Amal Q");
    EXPECT_EQ(TextOf(f.engine, "Seat2", "Name"), "them");
}

// In a two-seat match the two colours nobody plays are out of play, as in a match on this
// device: their pawns are gone and the board draws them grey.
TEST(OnlineClarityTest, UnseatedColoursAreOutOfPlay) {
    OnlineSceneFixture f;
    f.realtime->SnapshotReceived.Raise(OnlineSceneFixture::Snapshot(0));
    const BoardView* board = f.presenter->Views().boardView;
    ASSERT_NE(board, nullptr);
    for (PlayerColor color :
         {PlayerColor::Red, PlayerColor::Green, PlayerColor::Yellow, PlayerColor::Blue}) {
        const bool seated = color == PlayerColor::Red || color == PlayerColor::Yellow;
        EXPECT_EQ(board->InPlay(color), seated) << core::ToInt(color);
        for (PawnView* pawn : f.presenter->Views().pawns) {
            if (pawn->Color() != color) continue;
            EXPECT_EQ(pawn->GetNode().ActiveSelf(), seated) << core::ToInt(color);
        }
        EXPECT_EQ(f.engine.FindNode("Seat" + std::to_string(core::ToInt(color))) != nullptr,
                  seated);
    }
}

// A choice due says so, and each pawn that may move carries its arrow; a card without a
// legal move says "NO MOVE" over the card until the next card is drawn.
TEST(OnlineClarityTest, AChoiceAndACardWithoutAMoveSaySo) {
    OnlineSceneFixture f;
    f.realtime->SnapshotReceived.Raise(OnlineSceneFixture::Snapshot(0));
    f.realtime->CardResultReceived.Raise(Card(0, 6, {0, 3}));
    f.Settle();
    EXPECT_EQ(f.presenter->Views().modeStatusText->GetText(), "CHOOSE A PAWN");
    for (PawnView* pawn : f.presenter->Views().pawns) {
        engine::Node* marker = pawn->GetNode().Find("MoveMarker");
        ASSERT_NE(marker, nullptr);
        // Compares the arrow with Selectable for the pawns that may not move as well, so an arrow
        // left on one of them would fail too.
        EXPECT_EQ(marker->ActiveSelf(), pawn->Selectable());
    }
    EXPECT_FALSE(f.engine.FindNode("NoMove"));

    // The opponent's card counts too: the notice is not limited to the local player's draws.
    f.realtime->CardResultReceived.Raise(Card(2, 3, {}));
    f.Settle();
    EXPECT_TRUE(f.engine.FindNode("NoMove")) << "shown once the reveal ends";
    networking::TurnChangedMessage turn;
    turn.color = 0;
    f.realtime->TurnChanged.Raise(turn);
    EXPECT_TRUE(f.engine.FindNode("NoMove")) << "still there after the turn passes";
    // No Settle here: the old notice has to go as soon as the next card arrives, before its reveal
    // is over.
    f.realtime->CardResultReceived.Raise(Card(0, 5, {1}));
    EXPECT_FALSE(f.engine.FindNode("NoMove")) << "gone with the next card";
}

// The first turn's countdown starts from the snapshot's figure, not from 0.
TEST(OnlineClarityTest, TheFirstTurnCountsDownFromTheSnapshot) {
    OnlineSceneFixture f;
    f.realtime->SnapshotReceived.Raise(OnlineSceneFixture::Snapshot(0));
    // The snapshot holds 75 ticks, and 5 ticks make a second, which gives 15. After 2.1 s 12.9 is
    // left, and the label rounds up to 13.
    EXPECT_EQ(TextOf(f.engine, "Seat0", "Timer"), "15");
    f.app.RunFor(2.1);
    EXPECT_EQ(TextOf(f.engine, "Seat0", "Timer"), "13");
}

TEST(OnlineResultTextsTest, VictoryOrDefeatWithWhatTheProfileGained) {
    networking::MatchSnapshot two = OnlineSceneFixture::Snapshot(0);
    two.mode = "one_vs_one";
    two.players[1].displayName = "Zed";
    // This and the next one are copies of the same match with one seat marked as surrendered, so
    // their texts differ by that flag.
    networking::MatchSnapshot twoGivenUp = two;
    twoGivenUp.players[1].surrendered = true;
    networking::MatchSnapshot meGivenUp = two;
    meGivenUp.players[0].surrendered = true;
    // Four seats, one of them already out, and the local one just gave up.
    networking::MatchSnapshot four = two;
    four.mode = "four_player";
    four.players = {{OnlineSceneFixture::LocalUser, "me", 0},
                    {"u_b", "b", 1},
                    {"u_c", "c", 2},
                    {"u_d", "d", 3}};
    // Seat 3 is out already and takes place 4. The local player is next to leave, with two still
    // playing, so the text says place 3 of 4.
    four.players[0].surrendered = true;
    four.players[3].surrendered = true;
    // A localColor of -1 stands for a watcher and a winnerColor of -1 for no winner. The numbers
    // in results are the rating change, the XP and the coins, in that order.
    struct Case {
        const char* name;
        const networking::MatchSnapshot* snapshot;
        int localColor;
        int winnerColor;
        const char* reason;
        bool ranked;
        std::vector<networking::MatchEndSeat> results;
        const char* status;
        const char* panel;
    };
    // The rating is shown for ranked matches alone, while XP and coins are shown even when they
    // are 0. With no entry for the player the gains line is left out. A surrender adds a line
    // above the gains, and in a match of four that line also names the place. The reason
    // "abandoned" replaces victory or defeat altogether.
    const Case cases[] = {
        {"ranked win",
         &two,
         0,
         0,
         "finished",
         true,
         {{"u_me", 16, 50, 50}, {"u_them", -16, 20, 15}},
         "VICTORY",
         "VICTORY\n+16 RATING  \u2022  +50 XP  \u2022  +50 COINS"},
        {"ranked loss",
         &two,
         0,
         2,
         "finished",
         true,
         {{"u_me", -16, 20, 15}},
         "DEFEAT",
         "DEFEAT\n-16 RATING  \u2022  +20 XP  \u2022  +15 COINS"},
        {"quick win",
         &two,
         0,
         0,
         "finished",
         false,
         {{"u_me", 0, 50, 50}},
         "VICTORY",
         "VICTORY\n+50 XP  \u2022  +50 COINS"},
        {"a match that pays nothing",
         &two,
         0,
         0,
         "finished",
         false,
         {{"u_me", 0, 0, 0}},
         "VICTORY",
         "VICTORY\n+0 XP  \u2022  +0 COINS"},
        {"no gains named", &two, 0, 2, "finished", false, {}, "DEFEAT", "DEFEAT"},
        {"the opponent gave up",
         &twoGivenUp,
         0,
         0,
         "last_player",
         false,
         {{"u_me", 0, 50, 50}},
         "VICTORY",
         "VICTORY\nYOUR OPPONENT SURRENDERED\n+50 XP  \u2022  +50 COINS"},
        {"the player gave up",
         &meGivenUp,
         0,
         2,
         "last_player",
         false,
         {{"u_me", 0, 20, 15}},
         "DEFEAT",
         "DEFEAT\nYOU SURRENDERED\n+20 XP  \u2022  +15 COINS"},
        {"gave up in four, two play on",
         &four,
         0,
         -1,
         "surrendered",
         false,
         {{"u_me", 0, 20, 15}},
         "DEFEAT",
         "DEFEAT\nYOU SURRENDERED  \u2022  PLACE 3 OF 4\n+20 XP  \u2022  +15 COINS"},
        {"a watcher", &two, -1, 2, "finished", false, {}, "Zed WINS", "Zed WINS"},
        {"abandoned", &two, 0, -1, "abandoned", false, {}, "MATCH ABANDONED", "MATCH ABANDONED"},
    };
    for (const Case& c : cases) {
        networking::MatchEndedMessage ended;
        ended.winnerColor = c.winnerColor;
        ended.reason = c.reason;
        ended.ranked = c.ranked;
        ended.results = c.results;
        // The local user id picks the player's own entry from the results, as in the first case,
        // which lists the opponent's too; the local colour is set against the winner's to choose
        // victory or defeat.
        const OnlineResultTexts texts =
            OnlineResultTexts::For(c.snapshot, c.localColor, OnlineSceneFixture::LocalUser, ended);
        EXPECT_EQ(texts.Status, c.status) << c.name;
        EXPECT_EQ(texts.Panel, c.panel) << c.name;
    }
}

}  // namespace
}  // namespace velmora::presentation
