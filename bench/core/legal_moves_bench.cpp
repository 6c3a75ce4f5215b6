/*
 * Times the listing of Red's legal moves in the shared mid-game position, once for a roll of 4 and
 * once for a 6.
 */
#include <benchmark/benchmark.h>

#include "bench/core/mid_game_position.hpp"
#include "core/ludo_rules.hpp"

namespace {

using velmora::core::LudoRules;
using velmora::core::PlayerColor;
using velmora::core::RulesetConfig;

void BM_GetLegalMoves(benchmark::State& run) {
    const auto state = velmora::bench::MidGamePosition();
    const RulesetConfig rules;
    const int roll = static_cast<int>(run.range(0));
    for (auto _ : run) {
        auto moves = LudoRules::GetLegalMoves(state, rules, PlayerColor::Red, roll);
        // Keeps the compiler from dropping the unused result.
        benchmark::DoNotOptimize(moves.data());
    }
}
BENCHMARK(BM_GetLegalMoves)->Arg(4)->Arg(6);

}  // namespace
