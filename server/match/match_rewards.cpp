/*
 * Decides whether a match pays, by its length and, for private rooms, by how often the same
 * accounts have already been paid together that day. A yes for a limited private room also leaves
 * a count in storage, which later matches of the same day are judged by.
 */
#include "server/match/match_rewards.hpp"

#include <algorithm>
#include <utility>

namespace velmora::server {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Every pair of the players, each ordered, so that a pair has one name whoever created the room.
std::vector<std::pair<std::string, std::string>> PairsOf(std::vector<std::string> userIds) {
    // Sorting makes the names independent of seat order: c, a, b gives (a, b), (a, c), (b, c).
    // Fewer than two players give no pairs.
    std::sort(userIds.begin(), userIds.end());
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < userIds.size(); ++i) {
        for (std::size_t j = i + 1; j < userIds.size(); ++j) {
            pairs.emplace_back(userIds[i], userIds[j]);
        }
    }
    return pairs;
}

}  // namespace

bool MatchEarnsRewards(MatchStorage& storage, const std::string& matchId, int turns,
                       bool privateRoom, std::vector<std::string> userIds,
                       const RewardLimits& limits, std::int64_t progressNow) {
    if (turns < limits.MinTurns) return false;
    if (!privateRoom || limits.PairMatchesPerDay <= 0) return true;
    // Whole days by integer division: 172799 falls on day 1 and 172800 on day 2.
    const std::int64_t day = progressNow / kSecondsPerDay;
    const auto pairs = PairsOf(std::move(userIds));
    // All pairs are checked before one is counted, so a match refused because of its last pair
    // uses up nothing of the others' allowance.
    for (const auto& [first, second] : pairs) {
        if (storage.PairMatches(first, second, day, matchId) >= limits.PairMatchesPerDay) {
            return false;
        }
    }
    for (const auto& [first, second] : pairs) storage.AddPairMatch(first, second, day, matchId);
    return true;
}

}  // namespace velmora::server
