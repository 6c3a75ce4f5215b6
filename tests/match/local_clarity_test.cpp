#include <gtest/gtest.h>

#include "match/board_art.hpp"
#include "match/offline_match_controller.hpp"
#include "match/pawn_view.hpp"
#include "match_scene_fixture.hpp"

namespace velmora::presentation {
namespace {

using core::PlayerColor;
using testing::MatchSceneFixture;

bool NoMoveShown(MatchSceneFixture& match) {
    return match.engine.FindNode("NoMove") != nullptr;
}

// A card without a legal move says so over the card, and the words stay until the next
// card is drawn, after the turn has passed.
TEST(LocalClarityTest, ACardWithoutAMoveSaysNoMoveUntilTheNextDraw) {
    MatchSceneFixture match("local");
    match.QueueCards({3, 2});  // every pawn is in its yard: neither card can be played
    EXPECT_FALSE(NoMoveShown(match));
    match.driver->RollCard();
    ASSERT_TRUE(match.RunUntil([&] { return match.State().TurnColor == PlayerColor::Yellow; }));
    EXPECT_TRUE(NoMoveShown(match));
    match.driver->RollCard();
    ASSERT_TRUE(match.RunUntil([&] { return match.State().TurnColor == PlayerColor::Red; }));
    EXPECT_TRUE(NoMoveShown(match)) << "the second card had no move either";
    match.QueueCards({6});
    match.driver->RollCard();
    match.app.Frames(2);
    EXPECT_FALSE(NoMoveShown(match)) << "gone as the next card is drawn";
}

// Each pawn that may move carries an arrow, exactly while it may be chosen; the colours
// nobody plays are drawn grey.
TEST(LocalClarityTest, MovablePawnsCarryAnArrowAndUnusedColoursAreGrey) {
    MatchSceneFixture match("local");
    for (core::PawnState& pawn : match.State().Pawns) {
        if (pawn.Color == PlayerColor::Red && pawn.Index < 2) pawn.Progress = 4 + pawn.Index;
    }
    match.QueueCards({2});
    match.driver->RollCard();
    ASSERT_TRUE(match.RunUntil([&] { return !match.driver->PendingMoves().empty(); }));
    int arrows = 0;
    for (PawnView* pawn : match.driver->Views().pawns) {
        engine::Node* marker = pawn->GetNode().Find("MoveMarker");
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->ActiveSelf(), pawn->Selectable());
        arrows += marker->ActiveSelf() ? 1 : 0;
    }
    EXPECT_EQ(arrows, 2);

    const BoardView* board = match.driver->Views().boardView;
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->InPlay(PlayerColor::Red));
    EXPECT_TRUE(board->InPlay(PlayerColor::Yellow));
    EXPECT_FALSE(board->InPlay(PlayerColor::Green));
    EXPECT_FALSE(board->InPlay(PlayerColor::Blue));
}

}  // namespace
}  // namespace velmora::presentation
