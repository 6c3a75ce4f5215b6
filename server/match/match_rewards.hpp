#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/storage/match_storage.hpp"

namespace velmora::server {

// What keeps matches from being farmed for rewards (docs/economy.md, "Matches that pay").
struct RewardLimits {
    // Cards a match must have drawn (one a turn) before it pays; 0: any match pays.
    int MinTurns = 0;
    // Rewarded private-room matches of one pair of accounts per progression day; 0: no limit.
    int PairMatchesPerDay = 0;
};

// Whether a stored match pays coins and moves progress for its human players (`userIds`, each
// once). A rewarded private-room match is counted for each pair of its players on the day of
// `progressNow`, once per match. Runs inside the caller's transaction.
bool MatchEarnsRewards(MatchStorage& storage, const std::string& matchId, int turns,
                       bool privateRoom, std::vector<std::string> userIds,
                       const RewardLimits& limits, std::int64_t progressNow);

}  // namespace velmora::server
