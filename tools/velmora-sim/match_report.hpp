#pragma once

#include <ostream>

#include "tools/velmora-sim/sim_match.hpp"

namespace velmora::sim {

// Plays one match and prints it turn by turn for someone learning the rules:
// a short legend, each card and move (or why the turn passed), and the winner.
MatchResult PrintMatch(std::ostream& out, const MatchSetup& setup);

}  // namespace velmora::sim
