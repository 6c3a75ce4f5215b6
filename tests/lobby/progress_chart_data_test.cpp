/*
 * Checks the figures behind the progress charts: a rating curve rebuilt from the match history,
 * and wins and losses grouped by mode.
 */
#include "lobby/progress_chart_data.hpp"

#include <gtest/gtest.h>

namespace velmora::lobby {
namespace {

// The default change of 0 stands for a match that left the rating alone.
networking::HistoryMatch Match(std::string mode, std::string result, int ratingChange = 0) {
    networking::HistoryMatch match;
    match.mode = std::move(mode);
    match.result = std::move(result);
    match.ratingChange = ratingChange;
    return match;
}

TEST(ProgressChartDataTest, TheRatingRunsBackFromTheCurrentOneThroughTheRatedMatches) {
    // Newest first, as the history gives them; the quick match changed nothing.
    const std::vector<networking::HistoryMatch> page{Match("one_vs_one", "won", 15),
                                                     Match("one_vs_one", "won"),
                                                     Match("one_vs_one", "lost", -17)};
    // Going back from 1000: before the +15 it was 985, and before the -17 it was 1002. The match
    // without a change adds no point, and the result runs from oldest to newest.
    EXPECT_EQ(RatingSeries(page, 1000), (std::vector<int>{1002, 985, 1000}));
    EXPECT_EQ(RatingSeries({}, 1000), (std::vector<int>{1000}));
}

TEST(ProgressChartDataTest, ResultsAreCountedPerModeInTheMenusOrder) {
    // The page starts with four_player, yet one_vs_one must come out first, and teams_2v2, with
    // only an abandoned match, gets no entry.
    const std::vector<networking::HistoryMatch> page{
        Match("four_player", "won"), Match("one_vs_one", "lost"),     Match("one_vs_one", "won"),
        Match("one_vs_one", "won"),  Match("teams_2v2", "abandoned"), Match("four_player", "lost")};
    const std::vector<ModeResults> results = ResultsByMode(page);
    ASSERT_EQ(results.size(), 2u) << "an abandoned match is neither a win nor a loss";
    EXPECT_EQ(results[0].mode, "one_vs_one");
    EXPECT_EQ(results[0].wins, 2);
    EXPECT_EQ(results[0].losses, 1);
    EXPECT_EQ(results[1].mode, "four_player");
    EXPECT_EQ(results[1].wins, 1);
    EXPECT_EQ(results[1].losses, 1);
}

}  // namespace
}  // namespace velmora::lobby
