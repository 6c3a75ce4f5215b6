#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/velmora-sim/sim_match.hpp"

namespace velmora::sim {

struct SeriesSetup {
    std::vector<BotSeat> Seats;
    core::RulesetConfig Rules;
    std::uint64_t Seed = 0;
    long Games = 0;
    int Threads = 1;
    int TurnLimit = kDefaultTurnLimit;
};

struct SeriesResult {
    long Games = 0;
    std::array<long, core::kColorCount> Wins{};  // by colour number
    long Unfinished = 0;                         // stopped by the turn limit
    long long Turns = 0;                         // over all games
};

// Game i is seeded with DeriveSeed(Seed, i), so the result does not depend on the
// number of threads.
SeriesResult RunSeries(const SeriesSetup& setup);

struct PairResult {
    core::BotDifficulty Red = core::BotDifficulty::Easy;
    core::BotDifficulty Yellow = core::BotDifficulty::Easy;
    SeriesResult Result;
};

// Every difficulty as Red against every difficulty as Yellow, Red first; each pair
// has its own seed derived from `seed`.
std::vector<PairResult> RunDifficultyTable(const core::RulesetConfig& rules, std::uint64_t seed,
                                           long gamesPerPair, int threads);

}  // namespace velmora::sim
