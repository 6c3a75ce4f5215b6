/*
 * Turns one page of match history into the numbers the progress charts draw, keeping no state: a
 * rating series worked backwards from the current rating, and a tally of wins and losses for each
 * mode.
 */
#include "lobby/progress_chart_data.hpp"

#include <algorithm>
#include <array>

namespace velmora::lobby {

std::vector<int> RatingSeries(const std::vector<networking::HistoryMatch>& matches,
                              int currentRating) {
    std::vector<int> series{currentRating};
    for (const networking::HistoryMatch& match : matches) {
        // Going from newest to oldest undoes each change: from 1200, changes of +15 then -10 give
        // 1200, 1185, 1195, which the reversal turns into 1195, 1185, 1200.
        if (match.ratingChange != 0) series.push_back(series.back() - match.ratingChange);
    }
    std::reverse(series.begin(), series.end());
    return series;
}

std::vector<ModeResults> ResultsByMode(const std::vector<networking::HistoryMatch>& matches) {
    constexpr std::array<const char*, 6> kModes{"one_vs_one", "four_player", "teams_2v2",
                                                "offline",    "local",       "practice"};
    std::vector<ModeResults> results;
    for (const char* mode : kModes) {
        ModeResults counted{.mode = mode};
        for (const networking::HistoryMatch& match : matches) {
            if (match.mode != mode) continue;
            counted.wins += match.result == "won" ? 1 : 0;
            counted.losses += match.result == "lost" ? 1 : 0;
        }
        if (counted.wins + counted.losses > 0) results.push_back(std::move(counted));
    }
    return results;
}

}  // namespace velmora::lobby
