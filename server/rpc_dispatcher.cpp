/*
 * Finds the handler for a remote procedure by name and runs it. The constructor fills both the
 * handler table and the set of planned names, and Call only reads them. Names without a handler
 * end in an ApiError, which the caller of Call has to turn into a response.
 */
#include "server/rpc_dispatcher.hpp"

#include "server/api_error.hpp"
#include "server/json_fields.hpp"
#include "server/rpc_procedures.hpp"

namespace velmora::server {

RpcDispatcher::RpcDispatcher()
    : handlers_{{"bootstrap", rpc::Bootstrap},
                {"profile_get", rpc::ProfileGet},
                {"profile_update", rpc::ProfileUpdate},
                {"player_home", rpc::PlayerHome},
                {"create_private_room", rpc::CreatePrivateRoom},
                {"join_room_by_code", rpc::JoinRoomByCode},
                {"report_player", rpc::ReportPlayer},
                {"push_register", rpc::PushRegister},
                {"push_unregister", rpc::PushUnregister},
                {"push_status", rpc::PushStatus},
                {"voice_ticket", rpc::VoiceTicket}},
      planned_{
          "claim_daily_login",   "claim_mission",         "store_catalog", "store_purchase",
          "store_equip",         "season_status",         "season_claim",  "tournament_status",
          "tournament_register", "tournament_unregister", "events_status", "achievements_status",
          "achievement_claim",   "chests_status",         "chest_claim",   "room_invite"} {}

void RpcDispatcher::Call(ApiContext& api, const std::string& id, const TokenClaims& caller,
                         std::string_view body, Respond respond) const {
    const auto handler = handlers_.find(id);
    if (handler == handlers_.end()) {
        // With this table "chest_claim" gives 501 and a misspelt name gives not found, so a client
        // can tell the two apart.
        if (planned_.count(id) != 0) {
            throw ApiError(501, "not_implemented", "The procedure " + id + " is not offered yet.");
        }
        throw ApiError::NotFound("not_found", "Unknown remote procedure.");
    }
    // Parsing waits until the name is known, so an unknown procedure is reported as such even if
    // its body is malformed.
    handler->second(api, caller, ParseRequestBody(body), std::move(respond));
}

}  // namespace velmora::server
