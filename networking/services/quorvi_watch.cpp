/*
 * Joins a friend's running match as a spectator: it waits for the socket, looks up the friend's
 * match, makes that the current match and announces it through MatchJoined.
 */
#include "networking/services/quorvi_game_service.hpp"

namespace velmora::networking {

engine::Task<JoinedMatch> QuorviGameService::WatchFriendAsync(std::string friendUserId) {
    co_await EnsureSocketAsync();
    auto socket = socket_;
    const WatchedMatch watched = co_await socket->WatchMatchAsync(friendUserId);
    // Colour -1 marks a watcher without a seat; without a session the id and name stay empty.
    JoinedMatch seen{.matchId = watched.matchId,
                     .self = {.userId = session_ ? session_->UserId() : std::string(),
                              .username = session_ ? session_->Username() : std::string(),
                              .color = -1},
                     .size = watched.size,
                     .cardCommitment = watched.cardCommitment,
                     .started = true};
    // Not stored as the active match: a restart resumes seats only.
    currentMatch_ = std::move(seen);
    // Moved only now, since the watch call above still reads it.
    watchedFriend_ = std::move(friendUserId);
    leftMatch_.clear();
    MatchJoined.Raise(*currentMatch_);
    co_return *currentMatch_;
}

}  // namespace velmora::networking
