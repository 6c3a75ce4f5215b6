/*
 * Drives turns through TurnFlow in the order it needs: BeginTurn sets the colour, RecordDraw
 * stores the card and counts sixes, ResolveDraw finds the legal moves or forfeits, and
 * NextTurnAfterMove or NextTurnAfterPass names the colour to hand to the next BeginTurn. The steps
 * share one MatchState, which carries the pending card and the run of sixes between them.
 */
#include "core/turn_flow.hpp"

#include <gtest/gtest.h>

#include "tests/core/test_positions.hpp"

namespace velmora::core {
namespace {

using C = PlayerColor;
using testing::Place;

TEST(TurnFlowTest, CreateMatchInterleavesPawnsInTheYard) {
    const MatchState state = testing::TwoPlayerMatch();
    ASSERT_EQ(state.Pawns.size(), 8u);
    EXPECT_EQ(state.Pawns[0].Color, C::Red);
    EXPECT_EQ(state.Pawns[1].Color, C::Yellow);
    // Pawns are stored by index first and seat second: Red 0, Yellow 0, Red 1, so entry 2 is Red's
    // second pawn.
    EXPECT_EQ(state.Pawns[2].Index, 1);
    for (const PawnState& pawn : state.Pawns) EXPECT_EQ(pawn.Progress, -1);
    EXPECT_EQ(state.TurnColor, C::Red);
    EXPECT_EQ(state.TurnNumber, 0);
}

TEST(TurnFlowTest, SixesCountAcrossRepeatedTurnsAndThirdForfeits) {
    MatchState state = testing::TwoPlayerMatch();
    const RulesetConfig rules = RulesetConfig::Classic();
    Place(state, {{C::Red, 0, 10}});
    TurnFlow::BeginTurn(state, C::Red);
    for (int six = 1; six <= 2; ++six) {
        TurnFlow::RecordDraw(state, 6);
        EXPECT_EQ(state.ConsecutiveSixes, six);
        const DrawOutcome outcome = TurnFlow::ResolveDraw(state, rules, C::Red, 6);
        ASSERT_FALSE(outcome.PassesTurn());
        // The first legal move is pawn 0, which goes from 10 to 16 and then to 22.
        const auto resolution = LudoRules::ApplyMove(state, rules, outcome.LegalMoves[0], 6);
        ASSERT_EQ(TurnFlow::NextTurnAfterMove(state, resolution), C::Red);
        TurnFlow::BeginTurn(state, C::Red);
        EXPECT_EQ(state.ConsecutiveSixes, six) << "same colour keeps the count";
    }
    TurnFlow::RecordDraw(state, 6);
    // The third six forfeits although pawn 0 could still go from 22 to 28.
    const DrawOutcome third = TurnFlow::ResolveDraw(state, rules, C::Red, 6);
    EXPECT_TRUE(third.Forfeited);
    EXPECT_TRUE(third.LegalMoves.empty());
    EXPECT_EQ(state.ConsecutiveSixes, 0);
    EXPECT_FALSE(state.HasPendingCard);
    EXPECT_EQ(state.PendingCard, 0);
    EXPECT_EQ(TurnFlow::NextTurnAfterPass(state), C::Yellow);
    // One BeginTurn before the loop and one in each of its two rounds: an extra turn raises the
    // number too.
    EXPECT_EQ(state.TurnNumber, 3);
}

TEST(TurnFlowTest, NonSixResetsAndNewColourResets) {
    MatchState state = testing::TwoPlayerMatch();
    TurnFlow::BeginTurn(state, C::Red);
    TurnFlow::RecordDraw(state, 6);
    TurnFlow::RecordDraw(state, 3);
    EXPECT_EQ(state.ConsecutiveSixes, 0);
    // Brings the count back to 1, so the zero below comes from the change of colour.
    TurnFlow::RecordDraw(state, 6);
    TurnFlow::BeginTurn(state, C::Yellow);
    EXPECT_EQ(state.ConsecutiveSixes, 0);
}

TEST(TurnFlowTest, NoLegalMovePassesAndClearsCard) {
    MatchState state = testing::TwoPlayerMatch();
    TurnFlow::BeginTurn(state, C::Red);
    TurnFlow::RecordDraw(state, 4);
    EXPECT_TRUE(state.HasPendingCard);
    const DrawOutcome outcome = TurnFlow::ResolveDraw(state, RulesetConfig::Classic(), C::Red, 4);
    EXPECT_TRUE(outcome.PassesTurn());
    EXPECT_FALSE(outcome.Forfeited);
    EXPECT_FALSE(state.HasPendingCard);
    EXPECT_EQ(TurnFlow::NextTurnAfterPass(state), C::Yellow);
}

TEST(TurnFlowTest, SixWithNoMoveGivesNoExtraTurn) {
    MatchState state = testing::TwoPlayerMatch();
    // The last pawn needs exactly 3, and 54 + 6 = 60 overshoots. The extra turn for a six comes
    // with an applied move, so here the turn passes.
    Place(state, {{C::Red, 0, 57}, {C::Red, 1, 57}, {C::Red, 2, 57}, {C::Red, 3, 54}});
    TurnFlow::BeginTurn(state, C::Red);
    TurnFlow::RecordDraw(state, 6);
    EXPECT_TRUE(TurnFlow::ResolveDraw(state, RulesetConfig::Classic(), C::Red, 6).PassesTurn());
    EXPECT_EQ(TurnFlow::NextTurnAfterPass(state), C::Yellow);
}

TEST(TurnFlowTest, BeginTurnIgnoredAfterGameOver) {
    MatchState state = testing::TwoPlayerMatch();
    state.GameOver = true;
    TurnFlow::BeginTurn(state, C::Yellow);
    EXPECT_EQ(state.TurnColor, C::Red);
    EXPECT_EQ(state.TurnNumber, 0);
}

}  // namespace
}  // namespace velmora::core
