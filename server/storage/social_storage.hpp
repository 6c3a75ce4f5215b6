#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::server {

// One side of a friendship, as its user sees it: `State` 0 friends, 1 request sent, 2 request
// received, 3 blocked (docs/social.md).
struct FriendEdge {
    std::string OtherId, OtherUsername, OtherDisplayName;
    int State = 0;
};

// `Seq` orders a user's notifications (newest highest) and makes the listing cursor.
struct StoredNotification {
    std::int64_t Seq = 0;
    std::string Id, UserId;
    int Code = 0;
    std::string Subject, Content, SenderId;
    std::int64_t CreatedAt = 0;
    bool Persistent = true;
};

struct PushRegistration {
    std::string UserId, Token, Platform, AppVersion, Locale;
};

// Friendships, notifications and the push tokens they are sent to.
class SocialStorage {
  public:
    virtual ~SocialStorage() = default;

    // The state of `userId`'s side toward `otherId`, when there is one.
    virtual std::optional<int> FriendState(const std::string& userId,
                                           const std::string& otherId) = 0;
    virtual void SetFriendState(const std::string& userId, const std::string& otherId, int state,
                                std::int64_t now) = 0;
    virtual void DeleteFriendState(const std::string& userId, const std::string& otherId) = 0;
    // Every side of `userId`, in the order the sides were last changed (oldest first).
    virtual std::vector<FriendEdge> FriendEdges(const std::string& userId) = 0;
    // Every block: (blocker, blocked).
    virtual std::vector<std::pair<std::string, std::string>> Blocks() = 0;

    // Fills in `Seq`.
    virtual void InsertNotification(StoredNotification& notification, bool delivered) = 0;
    // The persistent notifications of a user older than `beforeSeq`, newest first.
    virtual std::vector<StoredNotification> Notifications(const std::string& userId, int limit,
                                                          std::int64_t beforeSeq) = 0;
    // The notifications not yet delivered, oldest first, now marked delivered; delivered ones
    // that are not persistent are dropped.
    virtual std::vector<StoredNotification> TakeUndelivered(const std::string& userId) = 0;
    virtual void MarkDelivered(const std::string& userId, const std::vector<std::string>& ids) = 0;
    virtual void DeleteNotifications(const std::string& userId,
                                     const std::vector<std::string>& ids) = 0;
    // Every notification of `userId` with that code sent by `senderId`.
    virtual void DeleteNotificationsFrom(const std::string& userId, const std::string& senderId,
                                         int code) = 0;

    virtual void UpsertPushToken(const PushRegistration& registration, std::int64_t now) = 0;
    virtual void DeletePushToken(const std::string& userId, const std::string& token) = 0;
    virtual int CountPushTokens(const std::string& userId) = 0;
};

}  // namespace velmora::server
