#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "protocol/notification_codes.hpp"
#include "server/storage/account_storage.hpp"
#include "server/storage/social_storage.hpp"

namespace velmora::server {

// The friendship states of one side (docs/social.md).
inline constexpr int kFriends = 0;
inline constexpr int kRequestSent = 1;
inline constexpr int kRequestReceived = 2;
inline constexpr int kBlocked = 3;

// Notification codes and subjects the server sends.
inline constexpr int kRoomInviteCode = networking::notification::RoomInviteCode;
inline constexpr const char* kRoomInviteSubject = networking::notification::RoomInviteSubject;
inline constexpr int kFriendRequestCode = networking::notification::FriendRequestCode;
inline constexpr const char* kFriendRequestSubject = networking::notification::FriendRequestSubject;
inline constexpr int kFriendAcceptedCode = networking::notification::FriendAcceptedCode;
inline constexpr const char* kFriendAcceptedSubject =
    networking::notification::FriendAcceptedSubject;

// What a stored social change leaves for the network thread: the notifications to push to
// users who are online, and the blocks the chat relay must learn or forget.
struct SocialOutcome {
    std::vector<StoredNotification> Notifications;
    std::vector<std::pair<std::string, std::string>> BlocksAdded, BlocksRemoved;
};

// These run on the storage thread inside one job. Each checks every target before it writes
// anything, so a refusal (ApiError) leaves both sides' rows as they were.

// The accounts named by ids and user names, without repeats; 404 user_not_found for an
// unknown one, 400 invalid_argument for the caller.
std::vector<Account> ResolveUsers(AccountStorage& storage, const std::string& callerId,
                                  const std::vector<std::string>& ids,
                                  const std::vector<std::string>& usernames);
// Accepts a received request, else sends one; 403 blocked when a target blocked the caller.
void AddFriends(SocialStorage& storage, const Account& caller, const std::vector<Account>& targets,
                std::int64_t now, SocialOutcome& outcome);
// Removes the caller's side whatever its state, and the other side unless it is a block.
void DeleteFriends(SocialStorage& storage, const std::string& callerId,
                   const std::vector<Account>& targets, SocialOutcome& outcome);
// Sets the caller's side to blocked and removes the other side unless it is a block too.
void BlockFriends(SocialStorage& storage, const std::string& callerId,
                  const std::vector<Account>& targets, std::int64_t now, SocialOutcome& outcome);
// 403 not_friends unless both sides are friends (a block on either side ends that).
void RequireFriends(SocialStorage& storage, const std::string& userId, const std::string& otherId);

// Stores a notification for `userId` (undelivered) and adds it to the outcome.
void AddNotification(SocialStorage& storage, SocialOutcome& outcome, const std::string& userId,
                     int code, const std::string& subject, const std::string& content,
                     const std::string& senderId, std::int64_t now, bool persistent);

// "2026-12-23T02:30:00Z"
std::string IsoUtc(std::int64_t unixSeconds);

}  // namespace velmora::server
