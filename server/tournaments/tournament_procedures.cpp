/*
 * Hands the caller's identity from the token claims to the engine and ignores the request body, so
 * a client cannot act for another user; a server without an engine gets a 503 error.
 */
#include "server/tournaments/tournament_procedures.hpp"

#include "server/common/api_error.hpp"
#include "server/tournaments/tournament_engine.hpp"

namespace velmora::server::rpc {
namespace {

TournamentEngine& Tournaments(ApiContext& api) {
    if (api.Tournaments == nullptr) {
        throw ApiError(503, "unavailable", "Tournaments are not running on this server.");
    }
    return *api.Tournaments;
}

}  // namespace

void TournamentStatus(ApiContext& api, const TokenClaims& caller, const nlohmann::json&,
                      Respond respond) {
    respond(RecordResponse(Tournaments(api).Status(caller.UserId)));
}

void TournamentRegister(ApiContext& api, const TokenClaims& caller, const nlohmann::json&,
                        Respond respond) {
    // The responder moves into the engine, which answers once the storage work is done, whereas
    // the status call answers immediately.
    Tournaments(api).Register(caller.UserId, caller.Username, std::move(respond));
}

void TournamentUnregister(ApiContext& api, const TokenClaims& caller, const nlohmann::json&,
                          Respond respond) {
    Tournaments(api).Unregister(caller.UserId, std::move(respond));
}

}  // namespace velmora::server::rpc
