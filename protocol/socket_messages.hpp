#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// Messages of the realtime socket and of the friends and notifications endpoints, as the
// server writes them. Read by the records' JSON rules (unknown keys ignored).

// An envelope is {"cid": string, "<kind>": body}: the optional request id and one key
// naming the message kind (docs/protocol.md, section 5).
namespace envelope {
inline constexpr std::string_view kCid = "cid";
// Client to server.
inline constexpr std::string_view kMatchJoin = "match_join";
// The joiner's contribution to the match's card sequence: the key of match_seed, and an
// optional key of match_join kept for clients that send it there.
inline constexpr std::string_view kClientSeed = "clientSeed";
// A seated player's client seed, sent once the join answer showed the card commitment.
inline constexpr std::string_view kMatchSeed = "match_seed";
inline constexpr std::string_view kMatchLeave = "match_leave";
// Watches the running match a friend plays in, read-only.
inline constexpr std::string_view kMatchWatch = "match_watch";
inline constexpr std::string_view kMatchDataSend = "match_data_send";
inline constexpr std::string_view kMatchmakerAdd = "matchmaker_add";
inline constexpr std::string_view kMatchmakerRemove = "matchmaker_remove";
inline constexpr std::string_view kPing = "ping";
// Server to client.
inline constexpr std::string_view kMatch = "match";
inline constexpr std::string_view kWatching = "watching";
inline constexpr std::string_view kOk = "ok";
inline constexpr std::string_view kPong = "pong";
inline constexpr std::string_view kMatchData = "match_data";
inline constexpr std::string_view kMatchmakerTicket = "matchmaker_ticket";
inline constexpr std::string_view kMatchmakerMatched = "matchmaker_matched";
inline constexpr std::string_view kMatchmakerStatus = "matchmaker_status";
inline constexpr std::string_view kNotifications = "notifications";
inline constexpr std::string_view kError = "error";
}  // namespace envelope

struct UserPresence {
    std::string userId{};
    std::string username{};
};
VELMORA_RECORD(UserPresence, userId, username)

struct MatchSeat {
    std::string userId{};
    std::string username{};
    std::int32_t color = 0;
};
VELMORA_RECORD(MatchSeat, userId, username, color)

// A joined match: its id, the seat the server gave this user, the card commitment, and
// whether it has started (before the start the seat's client seed may still be sent).
struct JoinedMatch {
    std::string matchId{};
    MatchSeat self{};
    std::int32_t size = 0;
    std::string cardCommitment{};
    bool started = false;
};
VELMORA_RECORD(JoinedMatch, matchId, self, size, cardCommitment, started)

// Body of match_watch: the friend whose running match the socket watches.
struct MatchWatchRequest {
    std::string userId{};
};
VELMORA_RECORD(MatchWatchRequest, userId)

// The answer to match_watch: the watched match, its friend, its seats and how many sockets
// watch it now (this one included).
struct WatchedMatch {
    std::string matchId{};
    std::string userId{};
    std::int32_t size = 0;
    std::int32_t spectators = 0;
    std::string cardCommitment{};
};
VELMORA_RECORD(WatchedMatch, matchId, userId, size, spectators, cardCommitment)

// Body of match_seed: the seat's contribution to the match's card sequence.
struct MatchSeedRequest {
    std::string matchId{};
    std::string clientSeed{};
};
VELMORA_RECORD(MatchSeedRequest, matchId, clientSeed)

// Body of matchmaker_add: a ticket for a match of minCount to maxCount players; the
// properties are what other tickets' queries match against.
struct MatchmakerAddRequest {
    std::string query = "*";
    std::int32_t minCount = 2;
    std::int32_t maxCount = 2;
    std::map<std::string, std::string> stringProperties{};
    std::map<std::string, double> numericProperties{};
};
VELMORA_RECORD(MatchmakerAddRequest, query, minCount, maxCount, stringProperties, numericProperties)

struct MatchmakerTicket {
    std::string ticket{};
};
VELMORA_RECORD(MatchmakerTicket, ticket)

// The matchmaker formed a match for a queued ticket; `token` joins it (once, soon).
// `cardCommitment` is the match's card commitment, shown before any seed is sent.
struct MatchmakerMatched {
    std::string ticket{};
    std::string token{};
    std::string matchId{};
    std::vector<UserPresence> users{};
    UserPresence self{};
    std::string cardCommitment{};
};
VELMORA_RECORD(MatchmakerMatched, ticket, token, matchId, users, self, cardCommitment)

// What a queued ticket's search has found so far: the players its match would start with
// now (itself included) out of `size`, how long that group has waited by the server's
// count, and after how many seconds of waiting server bots take the free seats (0: never).
struct MatchmakerStatus {
    std::string ticket{};
    std::int32_t found = 1;
    std::int32_t size = 0;
    float waitedSeconds = 0.0f;
    std::int32_t botFillSeconds = 0;
};
VELMORA_RECORD(MatchmakerStatus, ticket, found, size, waitedSeconds, botFillSeconds)

// A match message: an op code and its JSON body as text; the body of match_data, and of
// match_data_send.
struct MatchDataMessage {
    std::string matchId{};
    std::int64_t opCode = 0;
    std::string data{};
};
VELMORA_RECORD(MatchDataMessage, matchId, opCode, data)

struct Notification {
    std::string id{};
    std::int32_t code = 0;
    std::string subject{};
    std::string content{};
    std::string senderId{};
    std::string createTime{};
    bool persistent = false;
};
VELMORA_RECORD(Notification, id, code, subject, content, senderId, createTime, persistent)

// `cursor` continues the listing after the last entry; empty when nothing older is left.
struct NotificationList {
    std::vector<Notification> notifications{};
    std::string cursor{};
};
VELMORA_RECORD(NotificationList, notifications, cursor)

// Body of "POST /v1/friend", "/v1/friend/delete", "/v1/friend/block" and
// "/v1/notification/delete": the user ids (or notification ids) and user names it names.
struct SocialIdsRequest {
    std::vector<std::string> ids{};
    std::vector<std::string> usernames{};
};
VELMORA_RECORD(SocialIdsRequest, ids, usernames)

// `online`: the user has a realtime socket; `inMatch`: one of its seats is in a started match.
struct FriendUser {
    std::string id{};
    std::string username{};
    std::string displayName{};
    bool online = false;
    bool inMatch = false;
};
VELMORA_RECORD(FriendUser, id, username, displayName, online, inMatch)

// The content of the FRIEND_REQUEST and FRIEND_ACCEPTED notifications: the other user.
struct FriendNotice {
    std::string userId{};
    std::string username{};
    std::string displayName{};
};
VELMORA_RECORD(FriendNotice, userId, username, displayName)

// `state`: 0 mutual friends, 1 request sent, 2 request received, 3 blocked.
struct Friend {
    FriendUser user{};
    std::int32_t state = 0;
};
VELMORA_RECORD(Friend, user, state)

struct FriendList {
    std::vector<Friend> friends{};
};
VELMORA_RECORD(FriendList, friends)

struct SocketError {
    std::string code{};
    std::string message{};
};
VELMORA_RECORD(SocketError, code, message)

}  // namespace velmora::networking
