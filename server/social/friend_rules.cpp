/*
 * Applies friend requests, acceptances, removals and blocks to storage, where each user of a pair
 * has a state of their own towards the other. ResolveUsers turns ids and names into targets
 * without duplicates or the caller. The functions that follow write the states and record new
 * notifications and changed blocks in SocialOutcome, so that their caller can act on them
 * afterwards.
 */
#include "server/social/friend_rules.hpp"

#include <algorithm>
#include <ctime>

#include "protocol/socket_messages.hpp"
#include "server/common/api_error.hpp"
#include "server/common/secure_random.hpp"

namespace velmora::server {
namespace {

// Compares ids, so a user given once by id and once by name is kept once, at the first position.
void AddUnique(std::vector<Account>& accounts, Account account) {
    const bool known = std::any_of(accounts.begin(), accounts.end(),
                                   [&](const Account& a) { return a.Id == account.Id; });
    if (!known) accounts.push_back(std::move(account));
}

// Names the user who acted, not the one who is notified.
std::string FriendContent(const Account& from) {
    return networking::ToBody(networking::FriendNotice{
        .userId = from.Id, .username = from.Username, .displayName = from.DisplayName});
}

}  // namespace

std::vector<Account> ResolveUsers(AccountStorage& storage, const std::string& callerId,
                                  const std::vector<std::string>& ids,
                                  const std::vector<std::string>& usernames) {
    std::vector<Account> accounts;
    for (const std::string& id : ids) {
        auto account = storage.FindAccount(id);
        if (!account) throw ApiError::NotFound("user_not_found", "No user has the id " + id + ".");
        AddUnique(accounts, std::move(*account));
    }
    for (const std::string& name : usernames) {
        auto account = storage.FindAccountByUsername(name);
        if (!account) {
            throw ApiError::NotFound("user_not_found", "No user has the name " + name + ".");
        }
        AddUnique(accounts, std::move(*account));
    }
    // Checked on the resolved accounts, which catches callers who give their own username as well
    // as their own id.
    for (const Account& account : accounts) {
        if (account.Id == callerId) {
            throw ApiError::InvalidArgument("You cannot befriend or block yourself.");
        }
    }
    return accounts;
}

void AddFriends(SocialStorage& storage, const Account& caller, const std::vector<Account>& targets,
                std::int64_t now, SocialOutcome& outcome) {
    // All targets are checked before anything is written, so one who blocks the caller refuses the
    // whole request and leaves the others unchanged.
    for (const Account& target : targets) {
        if (storage.FriendState(target.Id, caller.Id) == kBlocked) {
            throw ApiError(403, "blocked", "That user does not accept your requests.");
        }
    }
    for (const Account& target : targets) {
        const auto mine = storage.FriendState(caller.Id, target.Id);
        // A request still pending, or a friendship already made, is left as it is and sends no
        // second notification.
        if (mine == kFriends || mine == kRequestSent) continue;
        // The target had asked first, so adding them back accepts: both sides become friends and
        // the target is told.
        if (mine == kRequestReceived) {
            storage.SetFriendState(caller.Id, target.Id, kFriends, now);
            storage.SetFriendState(target.Id, caller.Id, kFriends, now);
            AddNotification(storage, outcome, target.Id, kFriendAcceptedCode,
                            kFriendAcceptedSubject, FriendContent(caller), caller.Id, now, false);
            continue;
        }
        // Sending a request to someone the caller had blocked lifts that block. It is recorded
        // because the next write replaces the blocked state.
        if (mine == kBlocked) outcome.BlocksRemoved.emplace_back(caller.Id, target.Id);
        storage.SetFriendState(caller.Id, target.Id, kRequestSent, now);
        storage.SetFriendState(target.Id, caller.Id, kRequestReceived, now);
        // A request sent again replaces the one the target still holds.
        storage.DeleteNotificationsFrom(target.Id, caller.Id, kFriendRequestCode);
        AddNotification(storage, outcome, target.Id, kFriendRequestCode, kFriendRequestSubject,
                        FriendContent(caller), caller.Id, now, true);
    }
}

void DeleteFriends(SocialStorage& storage, const std::string& callerId,
                   const std::vector<Account>& targets, SocialOutcome& outcome) {
    for (const Account& target : targets) {
        // Read before the delete below, after which the block could no longer be seen.
        if (storage.FriendState(callerId, target.Id) == kBlocked) {
            outcome.BlocksRemoved.emplace_back(callerId, target.Id);
        }
        storage.DeleteFriendState(callerId, target.Id);
        // The target's own block survives: if A removes B while B blocks A, only A's state is
        // deleted.
        if (storage.FriendState(target.Id, callerId) != kBlocked) {
            storage.DeleteFriendState(target.Id, callerId);
        }
    }
}

void BlockFriends(SocialStorage& storage, const std::string& callerId,
                  const std::vector<Account>& targets, std::int64_t now, SocialOutcome& outcome) {
    for (const Account& target : targets) {
        // The caller's state is overwritten whatever it was, friendship and pending requests
        // included.
        storage.SetFriendState(callerId, target.Id, kBlocked, now);
        // The target's side is cleared unless it is a block itself, so two users can block each
        // other and each block stands by itself.
        if (storage.FriendState(target.Id, callerId) != kBlocked) {
            storage.DeleteFriendState(target.Id, callerId);
        }
        outcome.BlocksAdded.emplace_back(callerId, target.Id);
    }
}

void RequireFriends(SocialStorage& storage, const std::string& userId, const std::string& otherId) {
    // Both directions must say friends; one side alone is not enough.
    if (storage.FriendState(userId, otherId) != kFriends ||
        storage.FriendState(otherId, userId) != kFriends) {
        throw ApiError(403, "not_friends", "You can invite only your friends.");
    }
}

void AddNotification(SocialStorage& storage, SocialOutcome& outcome, const std::string& userId,
                     int code, const std::string& subject, const std::string& content,
                     const std::string& senderId, std::int64_t now, bool persistent) {
    StoredNotification notification;
    // "n_" and 24 hexadecimal digits from 12 random bytes.
    notification.Id = "n_" + RandomHex(12);
    notification.UserId = userId;
    notification.Code = code;
    notification.Subject = subject;
    notification.Content = content;
    notification.SenderId = senderId;
    notification.CreatedAt = now;
    notification.Persistent = persistent;
    storage.InsertNotification(notification, false);
    // Moved only after the insert has used it, so the outcome carries the same id and time as the
    // stored notification.
    outcome.Notifications.push_back(std::move(notification));
}

// Second 0 gives 1970-01-01T00:00:00Z. Such a text has 20 characters, which leaves room in the
// buffer. gmtime_r fills the local `parts`, so threads share no static result.
std::string IsoUtc(std::int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace velmora::server
