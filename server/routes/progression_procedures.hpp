/*
 * Declares handlers that all have the signature of RpcDispatcher::Handler, so the dispatcher's
 * constructor can register them by procedure id. Each receives the server's context, the caller's
 * token claims and the parsed body, and answers through the Respond callback, at once or later, or
 * throws ApiError to refuse.
 */
#pragma once

#include "server/routes/rpc_dispatcher.hpp"

// The progression procedures (docs/progression.md): daily login and missions, the season
// pass, chests, achievements and events.
namespace velmora::server::rpc {

void ClaimDailyLogin(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void ClaimMission(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void SeasonStatus(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void SeasonClaim(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void ChestsStatus(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void ChestClaim(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void AchievementsStatus(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void AchievementClaim(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void EventsStatus(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);

}  // namespace velmora::server::rpc
