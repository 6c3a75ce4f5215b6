#pragma once

#include <nlohmann/json.hpp>

#include "server/api/api_context.hpp"

// "tournament_status", "tournament_register" and "tournament_unregister"
// (docs/tournaments.md): each sends "{}" and is answered with the caller's
// TournamentStatusResponse.
namespace velmora::server::rpc {

void TournamentStatus(ApiContext& api, const TokenClaims& caller, const nlohmann::json& body,
                      Respond respond);
void TournamentRegister(ApiContext& api, const TokenClaims& caller, const nlohmann::json& body,
                        Respond respond);
void TournamentUnregister(ApiContext& api, const TokenClaims& caller, const nlohmann::json& body,
                          Respond respond);

}  // namespace velmora::server::rpc
