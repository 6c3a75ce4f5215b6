/*
 * Measures how many whole simulated matches one thread plays per second and how many turns they
 * take on average.
 */
#include <benchmark/benchmark.h>

#include "tools/velmora-sim/sim_match.hpp"

namespace {

using velmora::core::BotDifficulty;
using velmora::core::PlayerColor;

// Whole two-player Expert-against-Expert matches on one thread; items/s is matches/s.
void BM_ExpertMatch(benchmark::State& run) {
    velmora::sim::MatchSetup setup;
    setup.Seats = {{PlayerColor::Red, BotDifficulty::Expert},
                   {PlayerColor::Yellow, BotDifficulty::Expert}};
    long turns = 0;
    for (auto _ : run) {
        const auto result = velmora::sim::PlayMatch(setup);
        turns += result.Turns;
        // Each iteration gets the next seed, so the average covers differently seeded matches
        // instead of one match repeated.
        ++setup.Seed;
    }
    run.SetItemsProcessed(run.iterations());
    run.counters["turns_per_match"] =
        benchmark::Counter(static_cast<double>(turns) / static_cast<double>(run.iterations()));
}
BENCHMARK(BM_ExpertMatch)->Unit(benchmark::kMicrosecond);

}  // namespace
