/*
 * Plays series of bot matches and checks their totals: equal for a seed on any tested number of
 * threads, in favour of the stronger bot, and equal to pinned figures for one reference series.
 * That series also goes through PrintSeries, so the report's layout and rounding are fixed too.
 * The last test checks the order of the table that pairs every difficulty with every other.
 */
#include "tools/velmora-sim/series.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/velmora-sim/series_report.hpp"

namespace velmora::sim {
namespace {

using core::BotDifficulty;
using core::PlayerColor;

// Seed and thread count are parameters so that a test can vary one and hold the other.
SeriesSetup ExpertAgainstEasy(std::uint64_t seed, int threads) {
    SeriesSetup setup;
    setup.Seats = {{PlayerColor::Red, BotDifficulty::Expert},
                   {PlayerColor::Yellow, BotDifficulty::Easy}};
    setup.Seed = seed;
    setup.Games = 300;
    setup.Threads = threads;
    return setup;
}

bool Same(const SeriesResult& a, const SeriesResult& b) {
    return a.Games == b.Games && a.Wins == b.Wins && a.Unfinished == b.Unfinished &&
           a.Turns == b.Turns;
}

TEST(SeriesTest, SameSeedSameResultWhateverTheThreadCount) {
    const SeriesResult once = RunSeries(ExpertAgainstEasy(42, 1));
    EXPECT_EQ(once.Games, 300);
    // Wins is indexed by colour number, 0 for Red and 2 for Yellow. The sum shows that no game was
    // dropped or counted twice.
    EXPECT_EQ(once.Wins[0] + once.Wins[2] + once.Unfinished, 300);
    // 300 games do not divide evenly among 8 threads, so an uneven split is covered as well.
    for (int threads : {1, 3, 8}) {
        EXPECT_TRUE(Same(RunSeries(ExpertAgainstEasy(42, threads)), once)) << threads << " threads";
    }
    // Guards against a seed that is ignored, which would let the comparisons above pass.
    EXPECT_FALSE(Same(RunSeries(ExpertAgainstEasy(43, 1)), once));
}

TEST(SeriesTest, StrongerBotWinsMore) {
    const SeriesResult result = RunSeries(ExpertAgainstEasy(7, 4));
    // If all 300 games finish, Red needs at least 201 wins to pass.
    EXPECT_GT(result.Wins[static_cast<int>(PlayerColor::Red)],
              2 * result.Wins[static_cast<int>(PlayerColor::Yellow)]);
}

// `velmora-sim series --seed 1 --games 2000`: two Normal bots, Red and Yellow, on the classic
// rules. Its result is pinned, so that any change to the rules, the cards or the bots shows
// here; when such a change is meant, the new figures are written in with it.
TEST(SeriesTest, PinnedSeriesOfTheDefaultBots) {
    SeriesSetup setup;
    setup.Seats = {{PlayerColor::Red, BotDifficulty::Normal},
                   {PlayerColor::Yellow, BotDifficulty::Normal}};
    setup.Seed = 1;
    setup.Games = 2000;
    // Affects speed only, as the totals do not depend on the thread count.
    setup.Threads = 4;
    const SeriesResult result = RunSeries(setup);
    EXPECT_EQ(result.Wins[static_cast<int>(PlayerColor::Red)], 1050);
    EXPECT_EQ(result.Wins[static_cast<int>(PlayerColor::Yellow)], 950);
    EXPECT_EQ(result.Unfinished, 0);
    // The report's average comes from this total: 357913 / 2000 = 178.96, printed as 179.0.
    EXPECT_EQ(result.Turns, 357913);
    std::ostringstream report;
    PrintSeries(report, setup, result);
    EXPECT_EQ(report.str(),
              "2000 games, seed 1, international_classic_v1 rules\n"
              "seat    bot         wins  win rate [95% CI]\n"
              "Red     Normal      1050   52.5% [50.3, 54.7]\n"
              "Yellow  Normal       950   47.5% [45.3, 49.7]\n"
              "average length 179.0 turns\n");
}

TEST(SeriesTest, TableHasEveryPairWithItsGames) {
    const auto table = RunDifficultyTable(core::RulesetConfig::Classic(), 5, 20, 2);
    constexpr int kBots = core::kBotDifficultyCount;
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kBots * kBots));
    for (int red = 0; red < kBots; ++red) {
        for (int yellow = 0; yellow < kBots; ++yellow) {
            // Rows go by Red's bot and columns by Yellow's, so with five bots Red 3 against Yellow
            // 1 sits at 3 * 5 + 1 = 16. A bot paired with itself has an entry too.
            const PairResult& pair = table[static_cast<std::size_t>(red * kBots + yellow)];
            EXPECT_EQ(static_cast<int>(pair.Red), red);
            EXPECT_EQ(static_cast<int>(pair.Yellow), yellow);
            EXPECT_EQ(pair.Result.Games, 20);
        }
    }
}

}  // namespace
}  // namespace velmora::sim
