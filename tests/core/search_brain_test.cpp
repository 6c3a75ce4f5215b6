/*
 * Tests the search that picks a bot's move: its choices in clear positions, its repeatability, the
 * cases it does not search, and how its depth follows the budget. Each test sets pawns on a board,
 * draws a card through Drawn() and hands the legal moves to ChooseAmong(). LastDepth() then tells
 * how deep that call went.
 */
#include "core/search_brain.hpp"

#include <gtest/gtest.h>

#include "core/bot_brain.hpp"
#include "tests/core/test_positions.hpp"

namespace velmora::core {
namespace {

using C = PlayerColor;
using testing::Place;

// The drivers' order: the card is recorded, then the legal moves are listed.
std::vector<MoveOption> Drawn(MatchState& state, const RulesetConfig& rules, C color, int roll) {
    TurnFlow::RecordDraw(state, roll);
    return LudoRules::GetLegalMoves(state, rules, color, roll);
}

struct PickCase {
    const char* name;
    // Colour, pawn index and progress. Pawns not listed stay where TwoPlayerMatch() puts them.
    std::vector<std::tuple<C, int, int>> pawns;
    int roll;
    int expectedPawn;
};

// GoogleTest finds this by name and prints the case's name in place of its raw bytes.
void PrintTo(const PickCase& c, std::ostream* os) {
    *os << c.name;
}

// Progress counts from each colour's own start. For Red it equals the global cell, as 40 + 4 = 44
// in the capture case, while Yellow is 26 cells on: 18 + 26 = 44.
const PickCase kPicks[] = {
    // Three Red pawns home, the fourth two cells away: the card wins the match.
    {"TakesTheWinningMove",
     {{C::Red, 0, 57}, {C::Red, 1, 57}, {C::Red, 2, 20}, {C::Red, 3, 55}},
     2,
     3},
    // Red's pawn 1 lands on Yellow's pawn (progress 18, global cell 44).
    {"CapturesAPawn", {{C::Red, 0, 10}, {C::Red, 1, 40}, {C::Yellow, 0, 18}}, 4, 1},
    // Red's pawn 1 stands two cells in front of Yellow's pawn; three cells ahead is the safe
    // cell 21. Moving pawn 0 instead leaves pawn 1 to be hit.
    {"RunsToASafeCell", {{C::Red, 0, 2}, {C::Red, 1, 18}, {C::Yellow, 0, 42}}, 3, 1},
};

class SearchBrainPickTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(SearchBrainPickTest, PlaysTheClearlyBestMove) {
    const RulesetConfig rules = RulesetConfig::Classic();
    MatchState state = testing::TwoPlayerMatch();
    for (auto [color, index, progress] : GetParam().pawns) {
        state.GetPawn(color, index)->Progress = progress;
        // Progress is written directly, so the count of finished pawns has to be kept in step by
        // hand.
        if (progress == rules.FinishProgress) ++state.GetPlayer(color)->FinishedPawns;
    }
    const auto legal = Drawn(state, rules, C::Red, GetParam().roll);
    // With a single legal move the brain would not search, and the depth check below would fail.
    ASSERT_GE(legal.size(), 2u);
    SearchBrain brain;
    const auto move = brain.ChooseAmong(state, rules, C::Red, legal);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->PawnIndex, GetParam().expectedPawn);
    EXPECT_GE(brain.LastDepth(), 2);
}

INSTANTIATE_TEST_SUITE_P(Positions, SearchBrainPickTest, ::testing::ValuesIn(kPicks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SearchBrainTest, LeavesTheStateAsItWasAndRepeatsItsChoice) {
    const RulesetConfig rules = RulesetConfig::Classic();
    MatchState state = testing::FourPlayerMatch();
    Place(state, {{C::Red, 0, 3},
                  {C::Red, 1, 30},
                  {C::Green, 0, 40},
                  {C::Yellow, 0, 12},
                  {C::Yellow, 1, 49},
                  {C::Blue, 0, 25}});
    const auto legal = Drawn(state, rules, C::Red, 6);
    ASSERT_GE(legal.size(), 3u);
    // Copied after the draw, because RecordDraw() may itself change the state; only changes made
    // by the search should show up.
    const MatchState before = state;
    SearchBrain first;
    SearchBrain second;
    const auto move = first.ChooseAmong(state, rules, C::Red, legal);
    // A fresh brain and then the used one must agree, so neither the instance nor what an earlier
    // search left in it may sway the choice.
    EXPECT_EQ(second.ChooseAmong(state, rules, C::Red, legal), move);
    EXPECT_EQ(first.ChooseAmong(state, rules, C::Red, legal), move);
    ASSERT_EQ(state.Pawns.size(), before.Pawns.size());
    for (std::size_t i = 0; i < state.Pawns.size(); ++i) {
        EXPECT_EQ(state.Pawns[i].Progress, before.Pawns[i].Progress) << "pawn " << i;
    }
    EXPECT_EQ(state.ConsecutiveSixes, before.ConsecutiveSixes);
    EXPECT_FALSE(state.GameOver);
}

TEST(SearchBrainTest, ForcedOrNoMoveIsNotSearched) {
    const RulesetConfig rules = RulesetConfig::Classic();
    MatchState state = testing::TwoPlayerMatch();
    Place(state, {{C::Red, 0, 10}});
    SearchBrain brain;
    long visits = 0;
    // The visitor counts the positions that the brain reports, which shows that a forced move is
    // answered at the root.
    brain.SetVisitor([&](const MatchState&, C, int, const std::vector<MoveOption>&) { ++visits; });
    const auto legal = Drawn(state, rules, C::Red, 5);
    ASSERT_EQ(legal.size(), 1u);
    EXPECT_EQ(brain.ChooseAmong(state, rules, C::Red, legal), legal.front());
    EXPECT_EQ(brain.LastDepth(), 0);
    EXPECT_EQ(visits, 1) << "the root alone";
    EXPECT_EQ(brain.ChooseAmong(state, rules, C::Yellow, {}), std::nullopt);
}

// The search stops deepening before its node budget runs out: a crowded four-player board
// is searched less deep than an opening with two Red pawns out and none of Yellow's.
TEST(SearchBrainTest, DepthFollowsTheBudget) {
    const RulesetConfig rules = RulesetConfig::Classic();
    MatchState opening = testing::TwoPlayerMatch();
    Place(opening, {{C::Red, 0, 4}, {C::Red, 1, 20}});
    SearchBrain brain;
    // The draw is recorded in `opening` before ChooseAmong() runs, since arguments are evaluated
    // before the call.
    brain.ChooseAmong(opening, rules, C::Red, Drawn(opening, rules, C::Red, 3));
    // Kept now, because the next search on the same brain overwrites LastDepth().
    const int openingDepth = brain.LastDepth();

    MatchState crowded = testing::FourPlayerMatch();
    for (int c = 0; c < kColorCount; ++c) {
        // Spreads the pawns so that none waits at its start or is finished: colour 0 stands at 3,
        // 12, 21 and 30, colour 1 at 4, 13, 22 and 31.
        for (int i = 0; i < 4; ++i) crowded.GetPawn(ColorFromInt(c), i)->Progress = 3 + 9 * i + c;
    }
    brain.ChooseAmong(crowded, rules, C::Red, Drawn(crowded, rules, C::Red, 6));
    EXPECT_GE(brain.LastDepth(), 1);
    EXPECT_LT(brain.LastDepth(), openingDepth);
    EXPECT_LE(openingDepth, SearchBrain::kMaxDepth);
}

TEST(SearchBrainTest, BotBrainHandsMasterToTheSearch) {
    const RulesetConfig rules = RulesetConfig::Classic();
    MatchState state = testing::TwoPlayerMatch();
    Place(state, {{C::Red, 0, 10}, {C::Red, 1, 40}, {C::Yellow, 0, 18}});
    const auto legal = Drawn(state, rules, C::Red, 4);
    // Comparing with a separate SearchBrain works only because equal positions give equal choices,
    // as tested above. The position is that of the capture case.
    BotBrain bot(5);
    EXPECT_EQ(bot.ChooseAmong(state, rules, C::Red, legal, BotDifficulty::Master),
              SearchBrain().ChooseAmong(state, rules, C::Red, legal));
}

}  // namespace
}  // namespace velmora::core
