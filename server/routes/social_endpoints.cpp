/*
 * Serves the friend and notification endpoints and the room invite procedure. Input is checked on
 * the calling thread, where a refusal is thrown as ApiError; the rest runs as a storage job.
 * Changes that affect other players go through StoreSocialChange: the job collects blocks and
 * notifications in a SocialOutcome, and a continuation applies them to the hub before answering.
 * Listing friends likewise reads rows in the job and presence in the continuation, while the
 * notification endpoints need no hub and use AnswerFromStorage.
 */
#include "server/routes/social_endpoints.hpp"

#include <spdlog/spdlog.h>

#include <cctype>
#include <charconv>
#include <memory>

#include "base/text_trim.hpp"
#include "protocol/record_keys.hpp"
#include "protocol/room_records.hpp"
#include "protocol/socket_messages.hpp"
#include "server/common/api_error.hpp"
#include "server/common/json_fields.hpp"
#include "server/common/unix_time.hpp"
#include "server/social/friend_rules.hpp"
#include "server/social/profile_rules.hpp"
#include "server/social/social_answers.hpp"

namespace velmora::server {
namespace {

using networking::FieldKey;
using networking::SocialIdsRequest;
using nlohmann::json;

// Applies to each list separately, so one add request may hold 32 ids and 32 usernames. The
// refusal text in StringList spells the number out and must change with it.
constexpr std::size_t kMostUsersPerCall = 32;
constexpr int kDefaultNotificationLimit = 30;
constexpr int kMostNotificationsPerPage = 100;

// Runs a social change on the storage thread; once it has committed, the hub learns its
// blocks and pushes its notifications, and the caller gets `{}`. An ApiError thrown by
// `work` (always before it writes) answers the error instead.
void StoreSocialChange(ApiContext& api, Respond respond,
                       std::function<void(Storage&, SocialOutcome&)> work) {
    // Both the job's continuation and the failure callback need the one Respond, so they share
    // ownership of it.
    auto shared = std::make_shared<Respond>(std::move(respond));
    GameHub* hub = &api.Hub;
    api.Db.Submit(
        [shared, hub, work = std::move(work)](Storage& storage) -> DbWorker::Continuation {
            // Created empty inside the job and moved into the continuation, so the hub sees none
            // of it when `work` throws.
            SocialOutcome outcome;
            try {
                work(storage, outcome);
            } catch (const ApiError& error) {
                // The response is built here because `error` is gone by the time the continuation
                // runs. The job itself returns normally, so a refusal does not undo earlier
                // writes; that is why `work` must throw before it writes. Other exceptions are not
                // caught here.
                return [shared, response = ErrorResponse(error.Status(), error.Code(),
                                                         error.what())]() mutable {
                    (*shared)(std::move(response));
                };
            }
            return [shared, hub, outcome = std::move(outcome)] {
                // Added blocks are applied before removed ones, so a pair present in both lists
                // would end up unblocked. The hub is up to date before the notifications go out
                // and the caller is answered.
                for (const auto& [blocker, blocked] : outcome.BlocksAdded) {
                    hub->SetBlock(blocker, blocked, true);
                }
                for (const auto& [blocker, blocked] : outcome.BlocksRemoved) {
                    hub->SetBlock(blocker, blocked, false);
                }
                hub->PushNotifications(outcome.Notifications);
                (*shared)(HttpResponse{200, std::string(networking::kEmptyBody)});
            };
        },
        [shared] { (*shared)(ErrorResponse(500, "internal", "The server failed.")); });
}

// An absent or null field gives an empty list and is no error here; the callers decide whether
// that is acceptable. One bad element refuses the whole request. Duplicates are kept.
std::vector<std::string> StringList(const json& body, std::string_view key, std::size_t maxBytes) {
    const auto field = body.find(key);
    if (field == body.end() || field->is_null()) return {};
    if (!field->is_array() || field->size() > kMostUsersPerCall) {
        throw ApiError::InvalidArgument(std::string(key) + " must be a list of at most 32 names.");
    }
    std::vector<std::string> values;
    for (const json& element : *field) {
        // The type test must come first, because get_ref throws a library exception on a value
        // that is not a string.
        if (!element.is_string() || element.get_ref<const std::string&>().empty() ||
            element.get_ref<const std::string&>().size() > maxBytes) {
            throw ApiError::InvalidArgument(std::string(key) + " holds a name that is not valid.");
        }
        values.push_back(element.get<std::string>());
    }
    return values;
}

// The value of `key` in the target's query, or "".
std::string QueryValue(std::string_view target, std::string_view key) {
    // Walks the pairs between '&' signs. For "/v1/notification?limit=5&cursor=9" and the key
    // "cursor", the pair "limit=5" does not match and is cut off, then "cursor=9" yields "9". The
    // first match wins, and the value is returned as sent, without percent-decoding.
    const std::size_t start = target.find('?');
    if (start == std::string_view::npos) return {};
    std::string_view query = target.substr(start + 1);
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        // The '=' must follow the key directly, so "limits=5" does not answer for "limit". The
        // size test keeps the index within the pair and skips a key that has no '='.
        if (pair.size() > key.size() && pair.substr(0, key.size()) == key &&
            pair[key.size()] == '=') {
            return std::string(pair.substr(key.size() + 1));
        }
        // Without a further '&' this was the last pair. Going on would compute npos + 1, which is
        // 0, remove nothing and loop forever.
        if (end == std::string_view::npos) break;
        query.remove_prefix(end + 1);
    }
    return {};
}

// Both bounds are inclusive. An absent key and an empty value such as "limit=" both give the
// fallback, which is not checked against the bounds.
std::int64_t QueryNumber(std::string_view target, std::string_view key, std::int64_t fallback,
                         std::int64_t least, std::int64_t most) {
    const std::string text = QueryValue(target, key);
    if (text.empty()) return fallback;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing `end` with the end of the text refuses trailing characters: "10x" parses as 10 but
    // stops early. A number too large for 64 bits sets `error`.
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
        throw ApiError::InvalidArgument(std::string(key) + " is out of range.");
    }
    return value;
}

}  // namespace

// Compares whole paths, so the query must be cut off first: "/v1/notification?limit=5" does not
// match.
bool IsSocialPath(std::string_view path) {
    return path == "/v1/friend" || path == "/v1/friend/delete" || path == "/v1/friend/block" ||
           path == "/v1/notification" || path == "/v1/notification/delete";
}

void ListFriends(ApiContext& api, const TokenClaims& caller, Respond respond) {
    auto shared = std::make_shared<Respond>(std::move(respond));
    GameHub* hub = &api.Hub;
    // Submits its own job because the answer needs two sources: the edges come from storage, and
    // presence is asked of the hub in the continuation, after the job.
    api.Db.Submit(
        [shared, hub, userId = caller.UserId](Storage& storage) -> DbWorker::Continuation {
            return [shared, hub, edges = storage.FriendEdges(userId)] {
                networking::FriendList list;
                for (const FriendEdge& edge : edges) {
                    // The presence fields keep the record's defaults unless the edge is a
                    // friendship, so pending and blocked entries reveal nothing.
                    networking::Friend entry{.user = {.id = edge.OtherId,
                                                      .username = edge.OtherUsername,
                                                      .displayName = edge.OtherDisplayName},
                                             .state = edge.State};
                    // Only friends see each other's presence.
                    if (edge.State == kFriends) {
                        const GameHub::Presence presence = hub->PresenceOf(edge.OtherId);
                        entry.user.online = presence.Online;
                        entry.user.inMatch = presence.InMatch;
                    }
                    list.friends.push_back(std::move(entry));
                }
                (*shared)(RecordResponse(list));
            };
        },
        [shared] { (*shared)(ErrorResponse(500, "internal", "The server failed.")); });
}

void ChangeFriends(ApiContext& api, const TokenClaims& caller, std::string_view path,
                   const json& body, Respond respond) {
    const auto ids = StringList(body, FieldKey<&SocialIdsRequest::ids>, 64);
    const auto usernames = StringList(body, FieldKey<&SocialIdsRequest::usernames>, 32);
    if (ids.empty() && usernames.empty()) {
        throw ApiError::InvalidArgument("Name at least one user.");
    }
    // Delete is what remains when the path is neither add nor block, so the caller must pass one
    // of the three known paths; any other would delete friends.
    const bool add = path == "/v1/friend";
    if (!add && !usernames.empty()) {
        throw ApiError::InvalidArgument("Delete and block take user ids only.");
    }
    const bool block = path == "/v1/friend/block";
    // Adding alone is limited, and by names rather than calls: 3 ids and 2 usernames count as 5.
    // This comes after the checks above, so a malformed request uses up nothing.
    if (add && !api.Hub.TakeFriendRequests(caller.UserId,
                                           static_cast<int>(ids.size() + usernames.size()))) {
        throw ApiError(429, "rate_limited", "Too many friend requests; wait a few minutes.");
    }
    StoreSocialChange(api, std::move(respond),
                      [callerId = caller.UserId, ids, usernames, add, block](
                          Storage& storage, SocialOutcome& outcome) {
                          const auto caller = storage.FindAccount(callerId);
                          if (!caller) throw ApiError::Unauthorized("Unknown account.");
                          // All names are resolved before the first change, so a refusal at this
                          // point leaves storage untouched, as StoreSocialChange requires.
                          const auto targets = ResolveUsers(storage, callerId, ids, usernames);
                          const std::int64_t now = UnixNow();
                          if (add) {
                              AddFriends(storage, *caller, targets, now, outcome);
                          } else if (block) {
                              BlockFriends(storage, callerId, targets, now, outcome);
                          } else {
                              DeleteFriends(storage, callerId, targets, outcome);
                          }
                      });
}

void ListNotifications(ApiContext& api, const TokenClaims& caller, std::string_view target,
                       Respond respond) {
    // The range check keeps the number between 1 and 100, so the cast to int loses nothing.
    const int limit = static_cast<int>(
        QueryNumber(target, "limit", kDefaultNotificationLimit, 1, kMostNotificationsPerPage));
    // Without a cursor the bound is the largest possible number, which makes the first page start
    // with no real limit.
    const std::int64_t before = QueryNumber(target, "cursor", INT64_MAX, 1, INT64_MAX);
    AnswerFromStorage(api.Db, std::move(respond),
                      [userId = caller.UserId, limit, before](Storage& storage) {
                          // One row more than asked shows whether another page exists. With a
                          // limit of 30, 31 rows are requested; if all 31 come, the last is
                          // dropped and the cursor is the Seq of the 30th, which the client sends
                          // back as the next bound. With 30 or fewer the cursor stays empty.
                          auto page = storage.Notifications(userId, limit + 1, before);
                          std::string cursor;
                          if (static_cast<int>(page.size()) > limit) {
                              page.resize(static_cast<std::size_t>(limit));
                              cursor = std::to_string(page.back().Seq);
                          }
                          return NotificationListBody(page, std::move(cursor));
                      });
}

void DeleteNotifications(ApiContext& api, const TokenClaims& caller, const json& body,
                         Respond respond) {
    const auto ids = StringList(body, FieldKey<&SocialIdsRequest::ids>, 64);
    if (ids.empty()) throw ApiError::InvalidArgument("Name at least one notification.");
    AnswerFromStorage(api.Db, std::move(respond), [userId = caller.UserId, ids](Storage& storage) {
        // The caller's id is passed with the ids, and the answer is the same empty body however
        // many rows matched.
        storage.DeleteNotifications(userId, ids);
        return std::string(networking::kEmptyBody);
    });
}

namespace rpc {

void RoomInvite(ApiContext& api, const TokenClaims& caller, const json& body, Respond respond) {
    using networking::RoomInviteRequest;
    const std::string targetId(
        engine::TrimWhiteSpace(StringField(body, FieldKey<&RoomInviteRequest::targetUserId>, 64)));
    std::string code(
        engine::TrimWhiteSpace(StringField(body, FieldKey<&RoomInviteRequest::roomCode>, 64)));
    // Codes are trimmed and upper-cased just as in JoinRoomByCode, so whatever form works for
    // joining works for inviting.
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (targetId.empty()) throw ApiError::InvalidArgument("targetUserId is required.");
    if (targetId == caller.UserId) throw ApiError::InvalidArgument("You cannot invite yourself.");
    const auto room = api.Hub.FindRoom(code);
    if (!room) throw ApiError::NotFound("room_not_found", "No open room has that code.");
    if (!api.Hub.IsSeated(room->MatchId, caller.UserId)) {
        throw ApiError(403, "not_in_room", "Join the room before inviting to it.");
    }
    // Taken last among the hub checks, so a wrong code or a missing seat does not count against
    // the caller's invites.
    if (!api.Hub.TakeRoomInvite(caller.UserId)) {
        throw ApiError(429, "rate_limited", "Too many room invites; wait a minute.");
    }
    // Room data and username are fixed now. The display name is not taken from the claims, so the
    // job fills it in on its own copy, which is why the lambda is mutable.
    networking::RoomInvitePayload invite{.roomCode = room->Code,
                                         .matchId = room->MatchId,
                                         .mode = room->Mode,
                                         .players = room->Players,
                                         .fromUserId = caller.UserId,
                                         .fromUsername = caller.Username};
    StoreSocialChange(api, std::move(respond),
                      [callerId = caller.UserId, targetId, invite](Storage& storage,
                                                                   SocialOutcome& outcome) mutable {
                          // Both checks, that the target exists and that the two are friends,
                          // throw before the notification is written.
                          if (!storage.FindAccount(targetId)) {
                              throw ApiError::NotFound("user_not_found", "No user has that id.");
                          }
                          RequireFriends(storage, callerId, targetId);
                          if (const auto inviter = storage.FindAccount(callerId)) {
                              invite.fromDisplayName = inviter->DisplayName;
                          }
                          // The outcome is passed along with storage because StoreSocialChange
                          // pushes what it holds once the job is done.
                          AddNotification(storage, outcome, targetId, kRoomInviteCode,
                                          kRoomInviteSubject, networking::ToBody(invite), callerId,
                                          UnixNow(), true);
                          spdlog::info("event=room_invite user={} target={}", callerId, targetId);
                      });
}

}  // namespace rpc
}  // namespace velmora::server
