#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "core/search_brain.hpp"
#include "tools/velmora-sim/sim_match.hpp"

namespace {

using velmora::core::BotDifficulty;
using velmora::core::MatchState;
using velmora::core::MoveOption;
using velmora::core::PlayerColor;
using velmora::core::RulesetConfig;

struct Decision {
    MatchState state;
    PlayerColor color;
    std::vector<MoveOption> legal;
};

// The Master's decisions with a choice (two or more legal moves) in seeded matches against
// Experts: two-player and four-player, as they come up in play.
std::vector<Decision> RecordedDecisions() {
    std::vector<Decision> decisions;
    const velmora::core::SearchVisitor record = [&](const MatchState& state, PlayerColor color, int,
                                                    const std::vector<MoveOption>& moves) {
        // The root: the live match, its card pending (the search's own copy has played a move).
        if (state.HasPendingCard && moves.size() >= 2) decisions.push_back({state, color, moves});
    };
    velmora::sim::MatchSetup two;
    two.Seats = {{PlayerColor::Red, BotDifficulty::Master},
                 {PlayerColor::Yellow, BotDifficulty::Expert}};
    velmora::sim::MatchSetup four;
    four.Seats = {{PlayerColor::Red, BotDifficulty::Expert},
                  {PlayerColor::Green, BotDifficulty::Master},
                  {PlayerColor::Yellow, BotDifficulty::Expert},
                  {PlayerColor::Blue, BotDifficulty::Expert}};
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        two.Seed = four.Seed = seed;
        velmora::sim::PlayMatch(two, {}, record);
        velmora::sim::PlayMatch(four, {}, record);
    }
    return decisions;
}

// The thread's own CPU time in microseconds: a decision's cost without the time the
// thread spent preempted on a busy machine.
double ThreadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// One Master decision at a time on one thread, each timed: the counters give the median,
// the 99th percentile and the longest, in microseconds of CPU time, over every recorded
// decision.
void BM_MasterDecision(benchmark::State& run) {
    const std::vector<Decision> decisions = RecordedDecisions();
    const RulesetConfig rules;
    velmora::core::SearchBrain brain;
    std::vector<double> micros;
    for (auto _ : run) {
        for (const Decision& decision : decisions) {
            const double start = ThreadMicros();
            auto move = brain.ChooseAmong(decision.state, rules, decision.color, decision.legal);
            benchmark::DoNotOptimize(move);
            micros.push_back(ThreadMicros() - start);
        }
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double share) {
        return micros[std::min(micros.size() - 1, static_cast<std::size_t>(share * micros.size()))];
    };
    run.SetItemsProcessed(static_cast<std::int64_t>(micros.size()));
    run.counters["decisions"] = benchmark::Counter(static_cast<double>(decisions.size()));
    run.counters["median_us"] = benchmark::Counter(at(0.5));
    run.counters["p99_us"] = benchmark::Counter(at(0.99));
    run.counters["max_us"] = benchmark::Counter(micros.back());
}
BENCHMARK(BM_MasterDecision)->Unit(benchmark::kMillisecond);

// Whole two-player Master-against-Expert matches on one thread; items/s is matches/s.
void BM_MasterMatch(benchmark::State& run) {
    velmora::sim::MatchSetup setup;
    setup.Seats = {{PlayerColor::Red, BotDifficulty::Master},
                   {PlayerColor::Yellow, BotDifficulty::Expert}};
    for (auto _ : run) {
        benchmark::DoNotOptimize(velmora::sim::PlayMatch(setup));
        ++setup.Seed;
    }
    run.SetItemsProcessed(run.iterations());
}
BENCHMARK(BM_MasterMatch)->Unit(benchmark::kMillisecond);

}  // namespace
