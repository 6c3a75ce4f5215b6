/*
 * Holds the hub's social state: who is online, who blocks whom, who is muted in chat, and how fast
 * invites and friend requests may be sent. Blocks and mutes are answered from memory, so checking
 * them needs no storage call. Storage work goes through db_.Submit, whose first step uses the
 * storage and may return a continuation that uses the hub's own members. Notifications reach a
 * user through sessionOfUser_, which leads to the one session looked up for that user.
 */
#include <spdlog/spdlog.h>

#include "protocol/socket_messages.hpp"
#include "server/common/unix_time.hpp"
#include "server/match/game_hub.hpp"
#include "server/social/social_answers.hpp"

namespace velmora::server {
namespace {

// The pair is directed: A blocking B and B blocking A are two separate entries. The newline keeps
// the two ids apart in the joined key.
std::string BlockKey(const std::string& blocker, const std::string& blocked) {
    return blocker + '\n' + blocked;
}

// A sliding window of acts: takes `count` more when they fit under `limit`.
template <typename TimePoint>
bool TakeFromWindow(std::deque<TimePoint>& taken, TimePoint now, int count, int limit,
                    int windowSeconds) {
    // Times are appended in order, so the oldest is at the front and the loop can stop at the
    // first one still inside the window. An act exactly windowSeconds old no longer counts.
    while (!taken.empty() && now - taken.front() >= std::chrono::seconds(windowSeconds)) {
        taken.pop_front();
    }
    // All or nothing: with a limit of 10 and 8 taken, a request for 3 is refused and takes none,
    // while a request for 2 still fits.
    if (static_cast<int>(taken.size()) + count > limit) return false;
    taken.insert(taken.end(), static_cast<std::size_t>(count), now);
    return true;
}

}  // namespace

// A user without a session gets the default Presence. Being seated in a match that has not
// started, or is already over, does not count as being in a match.
GameHub::Presence GameHub::PresenceOf(const std::string& userId) const {
    const auto owner = sessionOfUser_.find(userId);
    if (owner == sessionOfUser_.end()) return {};
    Presence presence{.Online = true};
    for (const std::string& matchId : sessions_.at(owner->second).Matches) {
        const auto entry = matches_.find(matchId);
        if (entry != matches_.end() && entry->second.Match->Started() &&
            !entry->second.Match->Over()) {
            presence.InMatch = true;
        }
    }
    return presence;
}

void GameHub::LoadBlocks(const std::vector<std::pair<std::string, std::string>>& blocks) {
    for (const auto& [blocker, blocked] : blocks) blocks_.insert(BlockKey(blocker, blocked));
}

void GameHub::SetBlock(const std::string& blocker, const std::string& blocked, bool blocking) {
    if (blocking) {
        blocks_.insert(BlockKey(blocker, blocked));
    } else {
        blocks_.erase(BlockKey(blocker, blocked));
    }
}

// True when the receiver has blocked the sender; the opposite direction needs a second call with
// the arguments swapped.
bool GameHub::Blocks(const std::string& receiver, const std::string& sender) const {
    return !blocks_.empty() && blocks_.count(BlockKey(receiver, sender)) != 0;
}

// An unknown match gives nullopt, whereas a known match without any user ids gives an empty list.
// Seats with an empty user id are left out.
std::optional<std::vector<std::string>> GameHub::SeatedUsers(const std::string& matchId) const {
    const auto entry = matches_.find(matchId);
    if (entry == matches_.end()) return std::nullopt;
    std::vector<std::string> users;
    for (const core::PlayerState& player : entry->second.Match->State().Players) {
        if (!player.UserId.empty()) users.push_back(player.UserId);
    }
    return users;
}

std::optional<std::int64_t> GameHub::ChatMutedUntil(const std::string& userId) const {
    if (chatMutes_.empty()) return std::nullopt;
    const auto mute = chatMutes_.find(userId);
    // A mute whose end equals the current second is already over. Expired entries stay in the map
    // until ReadChatMutes replaces it, so this comparison is what ends them on time.
    if (mute == chatMutes_.end() || mute->second <= UnixNow()) return std::nullopt;
    return mute->second;
}

void GameHub::ReadChatMutes() {
    db_.Submit([this](Storage& storage) -> DbWorker::Continuation {
        auto mutes = storage.ChatMutes(UnixNow());
        // The whole map is replaced, so a mute that storage no longer returns disappears here too.
        return [this, mutes = std::move(mutes)] { chatMutes_ = {mutes.begin(), mutes.end()}; };
    });
}

bool GameHub::TakeRoomInvite(const std::string& inviterId) {
    return TakeFromWindow(roomInvites_[inviterId], Clock::now(), 1, config_.RoomInvites,
                          config_.RoomInviteWindowSeconds);
}

// Counts users, not calls: one request naming five users uses five places in the sender's window.
bool GameHub::TakeFriendRequests(const std::string& senderId, int users) {
    return TakeFromWindow(friendRequests_[senderId], Clock::now(), users, config_.FriendRequests,
                          config_.FriendRequestWindowSeconds);
}

void GameHub::PushNotifications(const std::vector<StoredNotification>& notifications) {
    std::unordered_map<std::string, std::vector<StoredNotification>> byUser;
    for (const StoredNotification& notification : notifications) {
        // Users who are offline are skipped, which also guarantees that both at() lookups below
        // find their entry.
        if (sessionOfUser_.count(notification.UserId) != 0) {
            byUser[notification.UserId].push_back(notification);
        }
    }
    for (auto& [userId, pushed] : byUser) {
        Session& session = sessions_.at(sessionOfUser_.at(userId));
        Reply(session, nullptr, networking::envelope::kNotifications, NotificationListBody(pushed));
        std::vector<std::string> ids;
        for (const StoredNotification& notification : pushed) ids.push_back(notification.Id);
        // The ids are marked as delivered after the reply has been issued. The job captures copies
        // because it runs apart from this call's local variables.
        db_.Submit([userId, ids = std::move(ids)](Storage& storage) -> DbWorker::Continuation {
            storage.MarkDelivered(userId, ids);
            return nullptr;
        });
    }
}

void GameHub::DeliverStoredNotifications(const std::string& userId) {
    db_.Submit([this, userId](Storage& storage) -> DbWorker::Continuation {
        auto waiting = storage.TakeUndelivered(userId);
        if (waiting.empty()) return nullptr;
        return [this, userId, waiting = std::move(waiting)] {
            // The session is looked up again because the user may have left while storage was
            // being read.
            const auto owner = sessionOfUser_.find(userId);
            if (owner == sessionOfUser_.end()) {
                spdlog::warn("event=notifications_undelivered user={} count={}", userId,
                             waiting.size());
                return;
            }
            Reply(sessions_.at(owner->second), nullptr, networking::envelope::kNotifications,
                  NotificationListBody(waiting));
        };
    });
}

}  // namespace velmora::server
