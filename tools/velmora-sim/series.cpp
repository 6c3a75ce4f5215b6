/*
 * Plays many seeded matches across threads and adds up their outcomes. RunSeries hands out blocks
 * of game numbers through one shared atomic counter; each worker counts into a tally of its own,
 * and the tallies are summed only after the threads are joined, so no lock is needed.
 * RunDifficultyTable calls RunSeries for one ordered pair of difficulties after another.
 */
#include "tools/velmora-sim/series.hpp"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace velmora::sim {
namespace {

constexpr long kGamesPerClaim = 64;
constexpr int kDifficultyCount = core::kBotDifficultyCount;

void Add(SeriesResult& total, const SeriesResult& part) {
    total.Games += part.Games;
    for (std::size_t i = 0; i < total.Wins.size(); ++i) total.Wins[i] += part.Wins[i];
    total.Unfinished += part.Unfinished;
    total.Turns += part.Turns;
}

}  // namespace

SeriesResult RunSeries(const SeriesSetup& setup) {
    std::atomic<long> nextGame{0};
    auto work = [&setup, &nextGame](SeriesResult& tally) {
        MatchSetup match{setup.Seats, setup.Rules, 0, setup.TurnLimit};
        for (;;) {
            // Each claim gets a different block, so no game is played twice. With Games = 100 the
            // claims start at 0, 64 and 128: the first plays 0 to 63, the second stops at 99, the
            // third returns.
            const long first = nextGame.fetch_add(kGamesPerClaim);
            if (first >= setup.Games) return;
            const long last = std::min(setup.Games, first + kGamesPerClaim);
            for (long game = first; game < last; ++game) {
                match.Seed = DeriveSeed(setup.Seed, static_cast<std::uint64_t>(game));
                const MatchResult result = PlayMatch(match);
                ++tally.Games;
                tally.Turns += result.Turns;
                if (result.Finished) {
                    ++tally.Wins[static_cast<std::size_t>(core::ToInt(result.Winner))];
                } else {
                    ++tally.Unfinished;
                }
            }
        }
    };

    const int threads = std::max(1, setup.Threads);
    // Sized before any thread starts, because the workers hold references into it that a
    // reallocation would break.
    std::vector<SeriesResult> tallies(static_cast<std::size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) {
        workers.emplace_back(work, std::ref(tallies[static_cast<std::size_t>(t)]));
    }
    // The calling thread does a worker's share, so one thread means none is started.
    work(tallies[0]);
    for (std::thread& worker : workers) worker.join();

    SeriesResult total;
    for (const SeriesResult& tally : tallies) Add(total, tally);
    return total;
}

std::vector<PairResult> RunDifficultyTable(const core::RulesetConfig& rules, std::uint64_t seed,
                                           long gamesPerPair, int threads) {
    std::vector<PairResult> table;
    for (int red = 0; red < kDifficultyCount; ++red) {
        for (int yellow = 0; yellow < kDifficultyCount; ++yellow) {
            PairResult pair{static_cast<core::BotDifficulty>(red),
                            static_cast<core::BotDifficulty>(yellow),
                            {}};
            SeriesSetup setup;
            setup.Seats = {{core::PlayerColor::Red, pair.Red},
                           {core::PlayerColor::Yellow, pair.Yellow}};
            setup.Rules = rules;
            // Numbers the ordered pairs without gaps or repeats: the pair (1, 0) follows directly
            // after the last pair of row 0.
            setup.Seed =
                DeriveSeed(seed, static_cast<std::uint64_t>(red * kDifficultyCount + yellow));
            setup.Games = gamesPerPair;
            setup.Threads = threads;
            pair.Result = RunSeries(setup);
            table.push_back(pair);
        }
    }
    return table;
}

}  // namespace velmora::sim
