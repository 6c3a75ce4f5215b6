/*
 * Checks the bot in two layers: the score of a single move, term by term, and the choice each
 * difficulty makes among scored moves. Positions are set up on a two-player match of Red and
 * Yellow, whose unplaced pawns wait in the yard. Choices draw from a seeded generator, so the
 * shares counted here are the same on every run, and two brains with one seed stay in step as long
 * as they draw equally often.
 */
#include "core/bot_brain.hpp"

#include <gtest/gtest.h>

#include "tests/core/test_positions.hpp"

namespace velmora::core {
namespace {

using C = PlayerColor;
using testing::Place;

constexpr BotDifficulty kAll[] = {BotDifficulty::Easy, BotDifficulty::Normal, BotDifficulty::Hard,
                                  BotDifficulty::Expert};

// The roll must be legal for the pawn: the expectation reports an illegal one but does not stop,
// and the move is used right after it.
float ScoreOf(const MatchState& state, const RulesetConfig& rules, C color, int index, int roll) {
    std::optional<MoveOption> move;
    EXPECT_TRUE(LudoRules::TryBuildMove(state, rules, *state.GetPawn(color, index), roll, move));
    return BotBrain::Score(state, rules, *move);
}

TEST(BotBrainTest, ScoreTerms) {
    const RulesetConfig rules = RulesetConfig::Classic();
    MatchState state = testing::TwoPlayerMatch();
    // Pawn 0 goes from 55 to 57 and scores 68.4 + 180 + 24 = 272.4; pawn 1 goes from 50 to 53 and
    // scores 63.6 + 42 = 105.6. Pawn 2 enters at progress 0, so no distance is counted.
    Place(state, {{C::Red, 0, 55}, {C::Red, 1, 50}});
    EXPECT_FLOAT_EQ(ScoreOf(state, rules, C::Red, 0, 2), 57 * 1.2f + 180 + 24);  // finish
    EXPECT_FLOAT_EQ(ScoreOf(state, rules, C::Red, 1, 3), 53 * 1.2f + 42);        // lane
    EXPECT_FLOAT_EQ(ScoreOf(state, rules, C::Red, 2, 6), 26 + 48);  // entry, safe start

    // Pawn 1 now stands on the start cell, so the entering pawn joins it and gains 34, 108 in all.
    Place(state, {{C::Red, 1, 0}});
    EXPECT_FLOAT_EQ(ScoreOf(state, rules, C::Red, 2, 6), 26 + 48 + 34) << "entry makes a pair";

    // Capture on an unsafe cell with no threats around: 7 * 1.2 + 160.
    MatchState capture = testing::TwoPlayerMatch();
    // Yellow's start is global 26, so 33 is 59 - 52 = 7, the cell that Red reaches with 2 + 5.
    Place(capture, {{C::Red, 0, 2}, {C::Yellow, 0, 33}});
    EXPECT_FLOAT_EQ(ScoreOf(capture, rules, C::Red, 0, 5), 7 * 1.2f + 160);

    // Escaping a threat (+32) into a threatened unsafe cell (-58).
    MatchState threat = testing::TwoPlayerMatch();
    Place(threat, {{C::Red, 0, 10}, {C::Yellow, 0, 34}});  // Yellow at global 8, 2 behind
    // Red moves from 2 to 3 cells ahead of Yellow, still within one roll: 13.2 + 32 - 58 = -12.8.
    EXPECT_FLOAT_EQ(ScoreOf(threat, rules, C::Red, 0, 1), 11 * 1.2f + 32 - 58);
}

TEST(BotBrainTest, SafeDestinationNeverThreatenedEvenWithSafeCellsOff) {
    RulesetConfig rules = RulesetConfig::Classic();
    rules.SafeCellsEnabled = false;
    MatchState state = testing::TwoPlayerMatch();
    Place(state, {{C::Red, 0, 5}, {C::Yellow, 0, 30}});  // Yellow at global 4; destination 8 safe
    // Yellow is 4 cells behind the destination, yet the 58 is not taken off. The 48 for a safe
    // cell is missing as well, since the rule is off: 9.6 + 32 = 41.6.
    EXPECT_FLOAT_EQ(ScoreOf(state, rules, C::Red, 0, 3), 8 * 1.2f + 32);
}

TEST(BotBrainTest, NoMoveOrSingleMoveNeedsNoDraw) {
    const RulesetConfig rules = RulesetConfig::Classic();
    MatchState state = testing::TwoPlayerMatch();
    // A 5 does not bring a pawn out of the yard, so Red has one move and Yellow none.
    Place(state, {{C::Red, 0, 10}});
    for (BotDifficulty d : kAll) {
        BotBrain brain(7);
        EXPECT_TRUE(brain.Choose(state, rules, C::Red, 5, d).has_value());
        EXPECT_EQ(brain.Choose(state, rules, C::Yellow, 5, d), std::nullopt);
        // The generator was never touched: the next choice equals a fresh brain's.
        MatchState multi = testing::TwoPlayerMatch();
        // Three pawns can move now, so this choice may need the generator. Had the calls above
        // drawn from it, the two brains could differ.
        Place(multi, {{C::Red, 0, 10}, {C::Red, 1, 20}, {C::Red, 2, 30}});
        BotBrain fresh(7);
        EXPECT_EQ(brain.Choose(multi, rules, C::Red, 3, d),
                  fresh.Choose(multi, rules, C::Red, 3, d));
    }
}

TEST(BotBrainTest, DifficultiesPickBestNearBestOrRandom) {
    const RulesetConfig rules = RulesetConfig::Classic();
    MatchState state = testing::TwoPlayerMatch();
    // Pawn 0 captures (best), pawn 2 scores second, pawn 1 third; pawn 3 stays in the yard.
    Place(state, {{C::Red, 0, 2}, {C::Yellow, 0, 33}, {C::Red, 1, 20}, {C::Red, 2, 30}});
    constexpr int kDraws = 4000;
    int counts[4][4] = {};
    for (BotDifficulty d : kAll) {
        BotBrain brain(12345);
        for (int i = 0; i < kDraws; ++i) {
            const auto move = brain.Choose(state, rules, C::Red, 5, d);
            ASSERT_TRUE(move.has_value());
            // Needs the difficulties to have the values 0 to 3, as they index the table.
            ++counts[static_cast<int>(d)][move->PawnIndex];
        }
    }
    const auto share = [&](BotDifficulty d, int pawn) {
        return counts[static_cast<int>(d)][pawn] / double(kDraws);
    };
    EXPECT_EQ(share(BotDifficulty::Expert, 0), 1.0);
    // Hard takes the best move in 85% of the draws and the second best otherwise. Over 4000 draws
    // a share strays by about 0.008 at most as a standard deviation, so 0.03 is a wide margin.
    EXPECT_NEAR(share(BotDifficulty::Hard, 0), 0.85, 0.03);
    EXPECT_NEAR(share(BotDifficulty::Hard, 2), 0.15, 0.03);
    EXPECT_EQ(share(BotDifficulty::Hard, 1), 0.0) << "the third best is never Hard's pick";
    // Normal takes the best move in 55% of the draws and otherwise any of the three, the best
    // included: 0.55 + 0.15 = 0.70, and 0.15 for each of the others.
    EXPECT_NEAR(share(BotDifficulty::Normal, 0), 0.55 + 0.45 / 3, 0.03);
    EXPECT_NEAR(share(BotDifficulty::Normal, 1), 0.15, 0.03);
    for (int pawn = 0; pawn < 3; ++pawn)
        EXPECT_NEAR(share(BotDifficulty::Easy, pawn), 1 / 3.0, 0.03);
    // Pawn 3 is in the yard and has no legal move with a 5, so even a random pick must not name
    // it.
    EXPECT_EQ(share(BotDifficulty::Easy, 3), 0.0);
}

TEST(BotBrainTest, HardSecondChoiceIsSecondBest) {
    const RulesetConfig rules = RulesetConfig::Classic();
    MatchState state = testing::TwoPlayerMatch();
    Place(state, {{C::Red, 0, 2}, {C::Yellow, 0, 33}, {C::Red, 1, 20}});
    BotBrain brain(99);
    int second = 0;
    for (int i = 0; i < 2000; ++i) {
        const auto move = brain.Choose(state, rules, C::Red, 5, BotDifficulty::Hard);
        second += move->PawnIndex == 1;
    }
    // 15% of 2000 draws is 300, and the bounds leave 100 on either side.
    EXPECT_GT(second, 200);
    EXPECT_LT(second, 400);
}

TEST(BotBrainTest, ChooseLeavesStateUnchanged) {
    const RulesetConfig rules = RulesetConfig::Classic();
    MatchState state = testing::TwoPlayerMatch();
    Place(state, {{C::Red, 0, 2}, {C::Yellow, 0, 33}, {C::Red, 1, 20}});
    // A full copy, taken before any choice, to compare the progress of each pawn with.
    const MatchState before = state;
    BotBrain brain(1);
    for (BotDifficulty d : kAll) brain.Choose(state, rules, C::Red, 5, d);
    for (size_t i = 0; i < state.Pawns.size(); ++i) {
        EXPECT_EQ(state.Pawns[i].Progress, before.Pawns[i].Progress);
    }
}

}  // namespace
}  // namespace velmora::core

namespace velmora::core {
namespace {

// Handing over the legal moves must give the same choice as letting Choose find them.
TEST(BotBrainTest, ChooseAmongKnownLegalMovesMatchesChoose) {
    const RulesetConfig rules = RulesetConfig::Classic();
    MatchState state = testing::TwoPlayerMatch();
    testing::Place(state, {{PlayerColor::Red, 0, 2},
                           {PlayerColor::Yellow, 0, 33},
                           {PlayerColor::Red, 1, 20},
                           {PlayerColor::Red, 2, 30}});
    // Computed once for all rounds, which is right because choosing does not change the state.
    const auto legal = LudoRules::GetLegalMoves(state, rules, PlayerColor::Red, 5);
    for (BotDifficulty d : kAll) {
        // Each brain has its own generator with the same seed. Over 50 rounds one extra draw on
        // either side could put them out of step.
        BotBrain a(42), b(42);
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(a.Choose(state, rules, PlayerColor::Red, 5, d),
                      b.ChooseAmong(state, rules, PlayerColor::Red, legal, d));
        }
    }
}

}  // namespace
}  // namespace velmora::core
