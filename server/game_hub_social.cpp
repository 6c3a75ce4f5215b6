/*
 * Answers who is online, keeps the block list and the invite counts, and sends notifications to
 * sockets. sessionOfUser_ leads from a user id to a session id and sessions_ from there to the
 * session, so a user missing from the first map counts as offline. New notifications go out at
 * once to users with a socket; stored ones are read by a storage task and sent by its
 * continuation.
 */
#include <spdlog/spdlog.h>

#include "protocol/socket_messages.hpp"
#include "server/game_hub.hpp"
#include "server/social_answers.hpp"

namespace velmora::server {
namespace {

// The line break keeps pairs apart: without it ("ab", "c") and ("a", "bc") would share one key.
// The order matters, as a block runs one way.
std::string BlockKey(const std::string& blocker, const std::string& blocked) {
    return blocker + '\n' + blocked;
}

}  // namespace

GameHub::Presence GameHub::PresenceOf(const std::string& userId) const {
    const auto owner = sessionOfUser_.find(userId);
    if (owner == sessionOfUser_.end()) return {};
    Presence presence{.Online = true};
    for (const std::string& matchId : sessions_.at(owner->second).Matches) {
        // An id that matches_ does not hold is skipped; at() would throw here.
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

bool GameHub::Blocks(const std::string& receiver, const std::string& sender) const {
    // The empty test saves building a key when nobody has blocked anyone.
    return !blocks_.empty() && blocks_.count(BlockKey(receiver, sender)) != 0;
}

// Sliding window per inviter, oldest invite first. With a limit of 3 and a window of 60 s, invites
// at 0, 10 and 20 s refuse one at 50 s; at 60 s the first drops out and the next is granted. A
// refused try is not recorded, so it does not lengthen the wait.
bool GameHub::TakeRoomInvite(const std::string& inviterId) {
    const auto now = Clock::now();
    auto& sent = roomInvites_[inviterId];
    while (!sent.empty() &&
           now - sent.front() >= std::chrono::seconds(config_.RoomInviteWindowSeconds)) {
        sent.pop_front();
    }
    if (static_cast<int>(sent.size()) >= config_.RoomInvites) return false;
    sent.push_back(now);
    return true;
}

void GameHub::PushNotifications(const std::vector<StoredNotification>& notifications) {
    std::unordered_map<std::string, std::vector<StoredNotification>> byUser;
    for (const StoredNotification& notification : notifications) {
        if (sessionOfUser_.count(notification.UserId) != 0) {
            byUser[notification.UserId].push_back(notification);
        }
    }
    for (auto& [userId, pushed] : byUser) {
        Session& session = sessions_.at(sessionOfUser_.at(userId));
        Reply(session, nullptr, networking::envelope::kNotifications, NotificationListBody(pushed));
        std::vector<std::string> ids;
        for (const StoredNotification& notification : pushed) ids.push_back(notification.Id);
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
            // Looked up afresh because the socket may have closed while storage worked.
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
