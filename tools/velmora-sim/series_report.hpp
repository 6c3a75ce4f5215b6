#pragma once

#include <ostream>
#include <vector>

#include "tools/velmora-sim/series.hpp"

namespace velmora::sim {

// Wins, win rate and its 95% interval per seat.
void PrintSeries(std::ostream& out, const SeriesSetup& setup, const SeriesResult& result);

// Red's win rate for every pair, then the first seat's advantage (same bot both sides).
void PrintDifficultyTable(std::ostream& out, const std::vector<PairResult>& table,
                          long gamesPerPair, std::uint64_t seed);

}  // namespace velmora::sim
