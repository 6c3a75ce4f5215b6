#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace velmora::server {

// The ends (107 bodies) of matches that ended while some of their players were away, kept
// for those players: a rejoin of such a match receives its end instead of a silent refusal.
// Each player gets it once; the oldest ends are forgotten beyond a fixed count.
class EndedMatchNotices {
  public:
    static constexpr std::size_t kMaxMatches = 4096;

    void Add(const std::string& matchId, std::string endBody, std::vector<std::string> awayUsers);
    // The end for this user of this match, once; nothing when there is none.
    std::optional<std::string> Take(const std::string& matchId, const std::string& userId);

  private:
    struct Notice {
        std::string EndBody;
        std::unordered_set<std::string> Waiting;
    };
    std::unordered_map<std::string, Notice> notices_;
    std::deque<std::string> order_;  // oldest first
};

}  // namespace velmora::server
