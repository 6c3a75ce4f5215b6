#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "server/api/api_context.hpp"

namespace velmora::server {

// The friends and notifications endpoints (docs/protocol.md, section 4.5; rules in
// docs/social.md). Every change is one storage job: both sides' rows and the notifications
// it sends commit together, and a refusal writes nothing.
void ListFriends(ApiContext& api, const TokenClaims& caller, Respond respond);
// `path` is "/v1/friend" (add or accept), "/v1/friend/delete" or "/v1/friend/block".
void ChangeFriends(ApiContext& api, const TokenClaims& caller, std::string_view path,
                   const nlohmann::json& body, Respond respond);
// `target` is the request target with its query: limit (1 to 100, default 30) and cursor.
void ListNotifications(ApiContext& api, const TokenClaims& caller, std::string_view target,
                       Respond respond);
void DeleteNotifications(ApiContext& api, const TokenClaims& caller, const nlohmann::json& body,
                         Respond respond);

bool IsSocialPath(std::string_view path);

namespace rpc {
// "room_invite": sends a friend a ROOM_INVITE notification for a room the caller sits in.
void RoomInvite(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
}  // namespace rpc

}  // namespace velmora::server
