#pragma once

#include <string>
#include <vector>

#include "protocol/history_records.hpp"

namespace velmora::lobby {

// The rating through the rated matches among `matches` (a history page, newest first), oldest
// first: the rating before the oldest of them, then after each, the last being
// `currentRating`. Just `currentRating` when none of them changed the rating.
std::vector<int> RatingSeries(const std::vector<networking::HistoryMatch>& matches,
                              int currentRating);

struct ModeResults {
    std::string mode;
    int wins = 0;
    int losses = 0;
};

// Wins and losses per mode among `matches`, the modes in the order of the play menu; modes
// without a won or lost match are left out (an abandoned match is neither).
std::vector<ModeResults> ResultsByMode(const std::vector<networking::HistoryMatch>& matches);

}  // namespace velmora::lobby
