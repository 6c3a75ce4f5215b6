/*
 * Times a single move choice of the bot at each of four difficulties, always from the same
 * position and roll, so the results differ by difficulty alone.
 */
#include <benchmark/benchmark.h>

#include "bench/core/mid_game_position.hpp"
#include "core/bot_brain.hpp"

namespace {

using velmora::core::BotBrain;
using velmora::core::BotDifficulty;
using velmora::core::PlayerColor;
using velmora::core::RulesetConfig;

// A 6 in the mid-game position: four legal moves to score.
void BM_Choose(benchmark::State& run) {
    const auto state = velmora::bench::MidGamePosition();
    const RulesetConfig rules;
    const auto difficulty = static_cast<BotDifficulty>(run.range(0));
    // Seeded with a constant outside the loop, so repeated runs start alike and the construction
    // is not timed.
    BotBrain brain(12345);
    for (auto _ : run) {
        auto move = brain.Choose(state, rules, PlayerColor::Red, 6, difficulty);
        benchmark::DoNotOptimize(move);
    }
}
BENCHMARK(BM_Choose)
    ->ArgName("difficulty")
    ->Arg(static_cast<int>(BotDifficulty::Easy))
    ->Arg(static_cast<int>(BotDifficulty::Normal))
    ->Arg(static_cast<int>(BotDifficulty::Hard))
    ->Arg(static_cast<int>(BotDifficulty::Expert));

}  // namespace
