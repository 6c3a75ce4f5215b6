#pragma once

#include "core/match_state.hpp"

namespace velmora::bench {

// Red to move in a two-player match: one pawn in the yard, three spread over the
// ring; Yellow has pawns ahead of and behind them and one in its home lane.
// A 6 gives Red four legal moves (entry and three runs); a 4 gives three, one of
// them a capture.
core::MatchState MidGamePosition();

}  // namespace velmora::bench
