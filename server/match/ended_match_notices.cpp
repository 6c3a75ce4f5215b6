/*
 * Keeps each match's end body with the set of users still owed it; taking it strikes the user off,
 * so a second ask finds nothing.
 */
#include "server/match/ended_match_notices.hpp"

namespace velmora::server {

void EndedMatchNotices::Add(const std::string& matchId, std::string endBody,
                            std::vector<std::string> awayUsers) {
    if (awayUsers.empty()) return;
    // Adding a known id replaces its notice but keeps its place, so order_ holds it once.
    if (!notices_.contains(matchId)) order_.push_back(matchId);
    notices_[matchId] = Notice{std::move(endBody), {awayUsers.begin(), awayUsers.end()}};
    while (order_.size() > kMaxMatches) {
        notices_.erase(order_.front());
        order_.pop_front();
    }
}

std::optional<std::string> EndedMatchNotices::Take(const std::string& matchId,
                                                   const std::string& userId) {
    const auto found = notices_.find(matchId);
    if (found == notices_.end() || found->second.Waiting.erase(userId) == 0) return std::nullopt;
    return found->second.EndBody;
}

}  // namespace velmora::server
