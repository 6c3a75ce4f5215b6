#pragma once

#include <array>

#include "core/match_state.hpp"
#include "core/ruleset_config.hpp"

namespace velmora::core {

// How good a position is for each colour, by colour number, in cells of progress: the
// colour's own race (pawns out of the yard, along the path, home) less the pawns it may
// lose before its next turn, measured against its strongest rival. Colours not in the
// match, and surrendered ones, are left at 0.
using ColorValues = std::array<float, kColorCount>;

// `toMove` is the colour whose card comes next: its pawns are threatened only after it
// has had its turn, so their danger counts for less.
ColorValues ValuePosition(const MatchState& state, const RulesetConfig& rules, PlayerColor toMove);

// The end of the match: the winner's value above any position's, every other colour's below.
ColorValues ValueWin(const MatchState& state, PlayerColor winner);

}  // namespace velmora::core
