/*
 * Exercises the move rules in two halves. A table of positions goes through TryBuildMove, which
 * either refuses a pawn's roll or describes the resulting move; later tests feed such moves, or
 * those from GetLegalMoves, into ApplyMove and read the changed match state. The positions rest on
 * one geometry: progress -1 is the yard, 0 to 51 the shared ring, 52 to 56 the lane and 57 the
 * classic finish. A global cell is progress plus the colour's start (Red 0, Green 13, Yellow 26,
 * Blue 39) modulo 52. Turn order is checked last.
 */
#include "core/ludo_rules.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "tests/core/test_positions.hpp"

namespace velmora::core {
namespace {

using C = PlayerColor;
using testing::Place;

// One row of the table, filled by position, so the order of the fields matters to the rows below.
// Refused rows stop after exists, and the test does not read the fields they leave at their
// defaults.
struct BuildCase {
    const char* name;
    // Runs on a fresh four-player match with classic rules before the move is built; pawns it does
    // not place stay in the yard.
    std::function<void(MatchState&, RulesetConfig&)> setup;
    C color;
    int index;
    int roll;
    bool exists;
    int to = 0;
    // Expected global ring cell, or -1 when the move ends in the lane or on a finish beyond the
    // ring, where there is no shared cell.
    int destination = -1;
    int capturedIndex = -1;  // -1: no capture
    // Compared only when capturedIndex is 0 or more, so the Red default carries no meaning in rows
    // without a capture.
    C capturedColor = C::Red;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BuildCase; without it a failing row would be printed as raw bytes.
void PrintTo(const BuildCase& c, std::ostream* os) {
    *os << c.name;
}

class TryBuildMoveTest : public ::testing::TestWithParam<BuildCase> {};

// Runs one row. Setup comes before the pawn lookup, so TryBuildMove sees the progress and settings
// the row asked for.
TEST_P(TryBuildMoveTest, BuildsOrRefuses) {
    const BuildCase& c = GetParam();
    MatchState state = testing::FourPlayerMatch();
    RulesetConfig rules = RulesetConfig::Classic();
    c.setup(state, rules);
    std::optional<MoveOption> option;
    const bool built =
        LudoRules::TryBuildMove(state, rules, *state.GetPawn(c.color, c.index), c.roll, option);
    ASSERT_EQ(built, c.exists);
    // The return value and the optional must agree. Both checks are ASSERTs because the lines
    // below dereference option, and an EXPECT would carry on into an empty one.
    ASSERT_EQ(option.has_value(), c.exists);
    if (!c.exists) return;
    EXPECT_EQ(option->ToProgress, c.to);
    EXPECT_EQ(option->DestinationGlobalCell, c.destination);
    EXPECT_EQ(option->Captures, c.capturedIndex >= 0);
    EXPECT_EQ(option->CapturedPawnIndex, c.capturedIndex);
    if (c.capturedIndex >= 0) {
        EXPECT_EQ(option->CapturedColor, c.capturedColor);
    }
    // Reads the finish after setup has run, so the row that sets FinishProgress to 10 expects
    // progress 10, not 57, to finish.
    EXPECT_EQ(option->Finishes, c.to == rules.FinishProgress);
}

// For rows that need only the classic rules and a full yard.
const auto none = [](MatchState&, RulesetConfig&) {};

INSTANTIATE_TEST_SUITE_P(Cases, TryBuildMoveTest,
                         ::testing::Values(BuildCase{"yard_needs_entry_roll", none, C::Red, 0, 5,
                                                     false},
                                           BuildCase{"entry_to_start", none, C::Red, 0, 6, true, 0,
                                                     0},
                                           BuildCase{"entry_beside_opponent_pair_on_safe_start",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // 39 + 13 = 52 wraps to 0, Red's start. A pair of
                                                         // Greens on this safe cell neither stops the entry
                                                         // nor loses a pawn to it.
                                                         Place(s, {{C::Green, 0, 39},
                                                                   {C::Green, 1, 39}});  // global 0
                                                     },
                                                     C::Red, 0, 6, true, 0, 0},
                                           BuildCase{"entry_refused_by_own_pair",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // Two Reds on the start already fill the classic
                                                         // stack limit, so a third cannot enter even on the
                                                         // right roll.
                                                         Place(s, {{C::Red, 1, 0}, {C::Red, 2, 0}});
                                                     },
                                                     C::Red, 0, 6, false},
                                           BuildCase{"entry_roll_setting",
                                                     [](MatchState&, RulesetConfig& r) {
                                                         // Entry follows EntryRoll, not a fixed 6: with it
                                                         // set to 1, a 1 takes the pawn from -1 to 0.
                                                         r.EntryRoll = 1;
                                                     },
                                                     C::Red, 0, 1, true, 0, 0},
                                           BuildCase{"exact_finish",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // 55 + 2 = 57 is the finish exactly. It lies off the
                                                         // ring, hence the destination of -1.
                                                         Place(s, {{C::Red, 0, 55}});
                                                     },
                                                     C::Red, 0, 2, true, 57, -1},
                                           BuildCase{"overshoot",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // 55 + 3 = 58 goes past the finish; the move is
                                                         // refused, not cut short at 57.
                                                         Place(s, {{C::Red, 0, 55}});
                                                     },
                                                     C::Red, 0, 3, false},
                                           BuildCase{"finished_never_moves",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // A finished pawn stays put even on a 6, the roll
                                                         // that brings yard pawns into play.
                                                         Place(s, {{C::Red, 0, 57}});
                                                     },
                                                     C::Red, 0, 6, false},
                                           BuildCase{"into_lane_examines_only_ring",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // Yellow pair on Red's progress 51 would
                                                         // block; one on 52+ never exists.
                                                         Place(s, {{C::Red, 0, 50}});
                                                     },
                                                     C::Red, 0, 4, true, 54, -1},
                                           BuildCase{"pair_on_last_ring_cell_blocks_lane_entry",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // 25 + 26 = 51, the last ring cell Red crosses on
                                                         // its way from 50 to 54. Ending in the lane does not
                                                         // exempt a move from blockades on the ring part of
                                                         // its path.
                                                         Place(s, {{C::Red, 0, 50},
                                                                   {C::Yellow, 0, 25},
                                                                   {C::Yellow, 1, 25}});  // 51
                                                     },
                                                     C::Red, 0, 4, false},
                                           BuildCase{"pair_passed_blocks",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // 44 + 13 = 57 wraps to 5, strictly between Red's 2
                                                         // and its target 8, so this row is about passing and
                                                         // not landing.
                                                         Place(s, {{C::Red, 0, 2},
                                                                   {C::Green, 0, 44},
                                                                   {C::Green, 1, 44}});  // 5
                                                     },
                                                     C::Red, 0, 6, false},
                                           BuildCase{"pair_on_safe_cell_blocks_passing",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // 21 + 39 = 60 wraps to 8, between Red's 5 and its
                                                         // target 10. A safe cell protects from capture, but
                                                         // a pair on it still bars the way.
                                                         Place(s, {{C::Red, 0, 5},
                                                                   {C::Blue, 0, 21},
                                                                   {C::Blue, 1, 21}});  // 8
                                                     },
                                                     C::Red, 0, 5, false},
                                           BuildCase{
                                               "pair_passing_allowed_when_setting_off",
                                               [](MatchState& s, RulesetConfig& r) {
                                                   // The position is that of pair_passed_blocks; this
                                                   // one setting turns the refusal into a move to 8.
                                                   r.BlockadesStopPassing = false;
                                                   Place(s, {{C::Red, 0, 2},
                                                             {C::Green, 0, 44},
                                                             {C::Green, 1, 44}});
                                               },
                                               C::Red, 0, 6, true, 8, 8},
                                           BuildCase{"two_colours_do_not_block_passing",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // Green's 44 + 13 and Blue's 18 + 39 are both 57,
                                                         // which wraps to 5. Two pawns bar the way only when
                                                         // they share a colour, so Red passes on to 8.
                                                         Place(s, {{C::Red, 0, 2},
                                                                   {C::Green, 0, 44},
                                                                   {C::Blue, 0, 18}});  // 5
                                                     },
                                                     C::Red, 0, 6, true, 8, 8},
                                           BuildCase{
                                               "two_colours_refuse_unsafe_landing",
                                               [](MatchState& s, RulesetConfig&) {
                                                   // Green's 46 + 13 and Blue's 20 + 39 are both 59,
                                                   // which wraps to 7. Unlike passing over such a mixed
                                                   // pair, landing on it is refused when the cell is
                                                   // not safe.
                                                   Place(s, {{C::Red, 0, 2},
                                                             {C::Green, 0, 46},
                                                             {C::Blue, 0, 20}});  // 7
                                               },
                                               C::Red, 0, 5, false},
                                           BuildCase{"single_opponent_captured",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // 33 + 26 = 59 wraps to 7, an ordinary cell, so the
                                                         // lone opponent is captured. With pawn index 2, a
                                                         // captured index left at 0 or -1 would fail the row.
                                                         Place(s, {{C::Red, 0, 2},
                                                                   {C::Yellow, 2, 33}});  // 7
                                                     },
                                                     C::Red, 0, 5, true, 7, 7, 2, C::Yellow},
                                           BuildCase{"opponent_on_safe_cell_not_captured",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // 34 + 26 = 60 wraps to 8, a safe cell: the two
                                                         // pawns share it and neither is sent back.
                                                         Place(s, {{C::Red, 0, 3},
                                                                   {C::Yellow, 2, 34}});  // 8
                                                     },
                                                     C::Red, 0, 5, true, 8, 8},
                                           BuildCase{
                                               "safe_cells_disabled_capture_there",
                                               [](MatchState& s, RulesetConfig& r) {
                                                   // The position of the row before with safe cells
                                                   // switched off: cell 8 becomes ordinary and the same
                                                   // landing captures.
                                                   r.SafeCellsEnabled = false;
                                                   Place(s, {{C::Red, 0, 3}, {C::Yellow, 2, 34}});
                                               },
                                               C::Red, 0, 5, true, 8, 8, 2, C::Yellow},
                                           BuildCase{"pair_landing_allowed_without_blockades",
                                                     [](MatchState& s, RulesetConfig& r) {
                                                         // Without blockades the pair no longer refuses the
                                                         // landing, yet it is not captured either: the
                                                         // expected captured index stays -1 and Red joins
                                                         // both Greens on 7.
                                                         r.BlockadesEnabled = false;
                                                         Place(s, {{C::Red, 0, 2},
                                                                   {C::Green, 0, 46},
                                                                   {C::Green, 1, 46}});  // 7
                                                     },
                                                     C::Red, 0, 5, true, 7, 7},
                                           BuildCase{"stack_of_two_allowed",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // The moving pawn counts towards the stack: one Red
                                                         // on 7 plus the arrival makes two, which the classic
                                                         // limit accepts.
                                                         Place(s, {{C::Red, 0, 2}, {C::Red, 1, 7}});
                                                     },
                                                     C::Red, 0, 5, true, 7, 7},
                                           BuildCase{"stack_of_three_refused",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // Two Reds on 7 plus the arrival make three, one
                                                         // over the classic limit.
                                                         Place(s, {{C::Red, 0, 2},
                                                                   {C::Red, 1, 7},
                                                                   {C::Red, 2, 7}});
                                                     },
                                                     C::Red, 0, 5, false},
                                           BuildCase{"no_stack_limit",
                                                     [](MatchState& s, RulesetConfig& r) {
                                                         // Zero means no limit, not a limit of nothing, so
                                                         // the position refused in the row before becomes a
                                                         // move to 7.
                                                         r.MaxSameColorStack = 0;
                                                         Place(s, {{C::Red, 0, 2},
                                                                   {C::Red, 1, 7},
                                                                   {C::Red, 2, 7}});
                                                     },
                                                     C::Red, 0, 5, true, 7, 7},
                                           BuildCase{"wraps_past_cell_51",
                                                     [](MatchState& s, RulesetConfig&) {
                                                         // Progress keeps rising while the cell wraps:
                                                         // Green's 37 is cell 50, and 40 + 13 = 53 becomes
                                                         // cell 1.
                                                         Place(s, {{C::Green, 0, 37}});
                                                     },
                                                     C::Green, 0, 3, true, 40, 1},
                                           BuildCase{"short_finish_on_ring",
                                                     [](MatchState& s, RulesetConfig& r) {
                                                         // A finish of 10 lies on the ring, so the move
                                                         // finishes and still has a global cell. Landing
                                                         // there can also capture: Yellow's 36 + 26 = 62
                                                         // wraps to 10.
                                                         r.FinishProgress = 10;
                                                         Place(s, {{C::Red, 0, 7},
                                                                   {C::Yellow, 0, 36}});  // 10
                                                     },
                                                     C::Red, 0, 3, true, 10, 10, 0, C::Yellow}),
                         [](const ::testing::TestParamInfo<BuildCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in this
                             // suffix, and two rows of the suite may not share a name.
                             return std::string(info.param.name);
                         });

// Moves come back in pawn index order, whatever order the pawns were placed in. On a 6, pawns 0
// and 2 enter from the yard while 1 and 3 advance, which gives four moves.
TEST(LudoRulesTest, LegalMovesOnePerPawnInIndexOrder) {
    MatchState state = testing::TwoPlayerMatch();
    Place(state, {{C::Red, 3, 10}, {C::Red, 1, 20}});
    const auto moves = LudoRules::GetLegalMoves(state, RulesetConfig::Classic(), C::Red, 6);
    ASSERT_EQ(moves.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(moves[i].PawnIndex, i);
    EXPECT_TRUE(moves[0].EntersBoard);
    EXPECT_EQ(moves[1].FromProgress, 20);
}

// Bad input yields an empty list, not an exception: a roll outside 1 to 6, a colour without a
// seat, or a match that is over. Pawn 0 could go from 10 to 13 on a 3, so in the last check
// GameOver alone accounts for the empty list.
TEST(LudoRulesTest, LegalMovesEmptyOnBadInput) {
    MatchState state = testing::TwoPlayerMatch();
    Place(state, {{C::Red, 0, 10}});
    const RulesetConfig rules = RulesetConfig::Classic();
    for (int roll : {0, 7, -1})
        EXPECT_TRUE(LudoRules::GetLegalMoves(state, rules, C::Red, roll).empty());
    EXPECT_TRUE(LudoRules::GetLegalMoves(state, rules, C::Green, 6).empty());
    state.GameOver = true;
    EXPECT_TRUE(LudoRules::GetLegalMoves(state, rules, C::Red, 3).empty());
}

// Red goes from 2 to 7, and Yellow's 33 is also cell 7, so that pawn returns to the yard at -1. A
// 5 that neither enters nor finishes earns no extra turn by itself, which leaves the capture as
// the reason for it.
TEST(LudoRulesTest, ApplyCaptureGrantsExtraTurnAndCounts) {
    MatchState state = testing::TwoPlayerMatch();
    Place(state, {{C::Red, 0, 2}, {C::Yellow, 2, 33}});
    // Set by hand as if a card had been drawn, so the last two checks can show that ApplyMove uses
    // it up.
    state.HasPendingCard = true;
    state.PendingCard = 5;
    const RulesetConfig rules = RulesetConfig::Classic();
    // A 5 brings no pawn out of the yard, so the first move belongs to pawn 0; at() throws if the
    // list is empty.
    const auto move = LudoRules::GetLegalMoves(state, rules, C::Red, 5).at(0);
    const MoveResolution resolution = LudoRules::ApplyMove(state, rules, move, 5);
    EXPECT_EQ(state.GetPawn(C::Red, 0)->Progress, 7);
    EXPECT_EQ(state.GetPawn(C::Yellow, 2)->Progress, -1);
    EXPECT_EQ(state.GetPlayer(C::Red)->Captures, 1);
    EXPECT_TRUE(resolution.ExtraTurn);
    EXPECT_FALSE(resolution.MatchEnded);
    EXPECT_EQ(resolution.Move, move);
    EXPECT_FALSE(state.HasPendingCard);
    EXPECT_EQ(state.PendingCard, 0);
}

// Separates the reasons for an extra turn: a six, a finish and an entry, each with its own switch.
// No opponent is on the board and at most one pawn finishes, so neither a capture nor the end of
// the match affects the result.
TEST(LudoRulesTest, ExtraTurnFlags) {
    struct Case {
        int from;
        int roll;
        std::function<void(RulesetConfig&)> rules;
        bool extra;
    };
    // 52 + 5 = 57 finishes without a six, and with EntryRoll 1 a pawn enters without one, so the
    // six rule plays no part in those rows. In the final row a 6 does enter, but with the six rule
    // off the entry earns nothing under the classic settings.
    const std::vector<Case> cases{
        {10, 6, [](RulesetConfig&) {}, true},
        {10, 5, [](RulesetConfig&) {}, false},
        {10, 6, [](RulesetConfig& r) { r.ExtraTurnOnSix = false; }, false},
        {52, 5, [](RulesetConfig&) {}, true},  // finish
        {52, 5, [](RulesetConfig& r) { r.ExtraTurnOnFinish = false; }, false},
        {-1, 1, [](RulesetConfig& r) { r.EntryRoll = 1; }, false},  // entry alone
        {-1, 1,
         [](RulesetConfig& r) {
             r.EntryRoll = 1;
             r.ExtraTurnOnEntry = true;
         },
         true},
        {-1, 6,
         [](RulesetConfig& r) {
             r.EntryRoll = 6;
             r.ExtraTurnOnSix = false;
         },
         false},
    };
    for (const Case& c : cases) {
        MatchState state = testing::TwoPlayerMatch();
        RulesetConfig rules = RulesetConfig::Classic();
        // Must come before TryBuildMove, because EntryRoll decides whether a pawn at -1 can move
        // at all.
        c.rules(rules);
        Place(state, {{C::Red, 0, c.from}});
        std::optional<MoveOption> move;
        ASSERT_TRUE(LudoRules::TryBuildMove(state, rules, *state.GetPawn(C::Red, 0), c.roll, move));
        EXPECT_EQ(LudoRules::ApplyMove(state, rules, *move, c.roll).ExtraTurn, c.extra)
            << "from " << c.from << " roll " << c.roll;
    }
}

// 51 + 6 = 57 is both a six and a finish, yet the end of the match overrides both grounds for an
// extra turn.
TEST(LudoRulesTest, LastPawnHomeEndsMatchWithoutExtraTurn) {
    MatchState state = testing::TwoPlayerMatch();
    Place(state, {{C::Red, 0, 57}, {C::Red, 1, 57}, {C::Red, 2, 57}, {C::Red, 3, 51}});
    // Place writes only progress, so the count is set by hand to agree with the three pawns at 57;
    // ApplyMove then raises it from 3 to 4.
    state.GetPlayer(C::Red)->FinishedPawns = 3;
    const RulesetConfig rules = RulesetConfig::Classic();
    const auto moves = LudoRules::GetLegalMoves(state, rules, C::Red, 6);
    // The three finished pawns offer no moves, so moves[0] is pawn 3.
    ASSERT_EQ(moves.size(), 1u);
    const MoveResolution resolution = LudoRules::ApplyMove(state, rules, moves[0], 6);
    EXPECT_TRUE(resolution.MatchEnded);
    EXPECT_FALSE(resolution.ExtraTurn);
    EXPECT_TRUE(state.GameOver);
    EXPECT_EQ(state.WinnerColor, C::Red);
    EXPECT_EQ(state.GetPlayer(C::Red)->FinishedPawns, 4);
}

// A move records the progress it started from. This one is applied once, taking the pawn from 10
// to 13, so replaying it finds the pawn elsewhere and is rejected as stale.
TEST(LudoRulesTest, ApplyFailuresChangeNothing) {
    MatchState state = testing::TwoPlayerMatch();
    Place(state, {{C::Red, 0, 10}});
    const RulesetConfig rules = RulesetConfig::Classic();
    const auto move = LudoRules::GetLegalMoves(state, rules, C::Red, 3).at(0);
    LudoRules::ApplyMove(state, rules, move, 3);
    // The successful ApplyMove cleared the pending card; setting it again lets the helper show
    // that a failed call leaves it in place.
    state.HasPendingCard = true;
    state.PendingCard = 3;

    // Snapshots the state before each attempt and compares afterwards. ADD_FAILURE catches a call
    // that returns normally, and an exception that is not a std::logic_error escapes the helper
    // and fails the test.
    auto expectFailure = [&](const MoveOption& bad, const char* message) {
        const MatchState before = state;
        try {
            LudoRules::ApplyMove(state, rules, bad, 3);
            ADD_FAILURE() << "expected " << message;
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), message);
        }
        EXPECT_EQ(state.GetPawn(C::Red, 0)->Progress, before.GetPawn(C::Red, 0)->Progress);
        EXPECT_TRUE(state.HasPendingCard);
    };
    expectFailure(move, "Stale move.");
    MoveOption missing = move;
    // Blue has no seat in this match. The copy also carries the outdated starting progress, yet
    // the missing pawn is what gets reported.
    missing.Color = C::Blue;
    expectFailure(missing, "Pawn not found.");
    // Starts again from the original move, so the colour is Red once more and the index is the
    // only thing that matches no pawn.
    missing = move;
    missing.PawnIndex = 9;
    expectFailure(missing, "Pawn not found.");
}

// Play runs Red, Green, Yellow, Blue and back to Red, skipping colours that have no seat or have
// surrendered. When no other colour is active the one passed in comes back, so a caller gets a
// colour and not an error even after everybody has surrendered.
TEST(LudoRulesTest, NextActiveColorSkipsAbsentAndSurrendered) {
    MatchState two = testing::TwoPlayerMatch();
    EXPECT_EQ(LudoRules::NextActiveColor(two, C::Red), C::Yellow);
    EXPECT_EQ(LudoRules::NextActiveColor(two, C::Yellow), C::Red);

    MatchState four = testing::FourPlayerMatch();
    EXPECT_EQ(LudoRules::NextActiveColor(four, C::Red), C::Green);
    EXPECT_EQ(LudoRules::NextActiveColor(four, C::Blue), C::Red);
    four.GetPlayer(C::Green)->Surrendered = true;
    EXPECT_EQ(LudoRules::NextActiveColor(four, C::Red), C::Yellow);

    two.GetPlayer(C::Yellow)->Surrendered = true;
    EXPECT_EQ(LudoRules::NextActiveColor(two, C::Red), C::Red) << "a single seat plays on";
    two.GetPlayer(C::Red)->Surrendered = true;
    EXPECT_EQ(LudoRules::NextActiveColor(two, C::Yellow), C::Yellow) << "nobody left: current";
}

}  // namespace
}  // namespace velmora::core
