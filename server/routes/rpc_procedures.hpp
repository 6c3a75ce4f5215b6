/*
 * Declares handlers with the signature of RpcDispatcher::Handler, which the dispatcher's
 * constructor registers by procedure id. Invalid requests are refused by throwing ApiError before
 * any storage work starts.
 */
#pragma once

#include "server/routes/rpc_dispatcher.hpp"

namespace velmora::server::rpc {

void Bootstrap(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void ProfileGet(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void ProfileUpdate(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void PlayerHome(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void CreatePrivateRoom(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void JoinRoomByCode(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void ReportPlayer(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void PushRegister(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void PushUnregister(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void PushStatus(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
// Inside this namespace the function hides the type server::VoiceTicket, so code here has to
// qualify the type's name.
void VoiceTicket(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);

}  // namespace velmora::server::rpc
