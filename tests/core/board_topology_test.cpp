/*
 * Pins the numbers the rules rest on: how a pawn's progress maps to a cell of the shared ring,
 * which cells are safe, what a fresh match holds and the values of the classic ruleset. Progress
 * counts from each colour's own start, while global cells are common to all colours, so captures
 * and threats depend on this mapping.
 */
#include "core/board_topology.hpp"

#include <gtest/gtest.h>

#include "core/match_state.hpp"
#include "core/ruleset_config.hpp"
#include "tests/core/test_positions.hpp"

namespace velmora::core {
namespace {

using C = PlayerColor;

TEST(BoardTopologyTest, GlobalCells) {
    struct Case {
        C color;
        int progress;
        int global;
    };
    // The starts lie 13 cells apart: Red 0, Green 13, Yellow 26, Blue 39. The sum wraps at 52, so
    // Green at 51 is 64 - 52 = 12 and Yellow at 51 is 77 - 52 = 25. Progress off the ring, below 0
    // or from 52 on, gives -1.
    for (const Case& c : std::initializer_list<Case>{{C::Red, 0, 0},
                                                     {C::Green, 0, 13},
                                                     {C::Blue, 12, 51},
                                                     {C::Green, 51, 12},
                                                     {C::Yellow, 51, 25},
                                                     {C::Blue, -1, -1},
                                                     {C::Red, 52, -1},
                                                     {C::Yellow, 57, -1}}) {
        EXPECT_EQ(BoardTopology::ToGlobalCell(c.color, c.progress), c.global)
            << ToInt(c.color) << "@" << c.progress;
    }
}

TEST(BoardTopologyTest, OuterAndSafeCells) {
    EXPECT_FALSE(BoardTopology::IsOuter(-1));
    EXPECT_FALSE(BoardTopology::IsOuter(52));
    EXPECT_TRUE(BoardTopology::IsOuter(0));
    EXPECT_TRUE(BoardTopology::IsOuter(51));
    EXPECT_TRUE(BoardTopology::IsSafeGlobalCell(8));
    EXPECT_FALSE(BoardTopology::IsSafeGlobalCell(9));
    EXPECT_FALSE(BoardTopology::IsSafeGlobalCell(-1));
    int safe = 0;
    // Each safe cell adds 1, so the sum is their number on the whole ring.
    for (int cell = 0; cell < 52; ++cell) safe += BoardTopology::IsSafeGlobalCell(cell);
    EXPECT_EQ(safe, 8);
}

TEST(MatchStateTest, DefaultsAndLookups) {
    MatchState fresh;
    EXPECT_EQ(fresh.ProtocolVersion, 1);
    EXPECT_TRUE(fresh.Players.empty());
    EXPECT_TRUE(fresh.Pawns.empty());
    EXPECT_FALSE(fresh.HasPendingCard);
    // A new pawn starts at -1, one step before progress 0, the colour's start cell.
    EXPECT_EQ(PawnState{}.Progress, -1);
    EXPECT_TRUE(PlayerState{}.Connected);

    MatchState state = testing::TwoPlayerMatch();
    // Red and Yellow play in this match, so another colour finds nothing. Pawn indexes run from 0
    // to 3, and 4 gives null too.
    EXPECT_EQ(state.GetPawn(C::Green, 0), nullptr);
    EXPECT_EQ(state.GetPawn(C::Red, 4), nullptr);
    EXPECT_EQ(state.GetPlayer(C::Blue), nullptr);
    state.GetPawn(C::Yellow, 3)->Progress = 9;
    EXPECT_EQ(state.GetPawn(C::Yellow, 3)->Progress, 9) << "lookups return the stored pawn";
}

TEST(RulesetConfigTest, ClassicValues) {
    const RulesetConfig rules = RulesetConfig::Classic();
    EXPECT_EQ(rules.Id, "international_classic_v1");
    EXPECT_EQ(rules.EntryRoll, 6);
    // Progress 0 to 51 is the ring and 57 the finish, which leaves 52 to 56 between them.
    EXPECT_EQ(rules.FinishProgress, 57);
    EXPECT_FALSE(rules.ExtraTurnOnEntry);
    EXPECT_TRUE(rules.ExtraTurnOnSix && rules.ExtraTurnOnCapture && rules.ExtraTurnOnFinish);
    EXPECT_EQ(rules.MaxSameColorStack, 2);
    EXPECT_EQ(rules.TurnSeconds, 15);
    EXPECT_EQ(rules.ReconnectGraceSeconds, 60);
}

}  // namespace
}  // namespace velmora::core
