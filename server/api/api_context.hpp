#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "protocol/record_json.hpp"
#include "server/api/content_host.hpp"
#include "server/api/voice_gateway.hpp"
#include "server/common/session_token.hpp"
#include "server/config/server_config.hpp"
#include "server/economy/store_catalog.hpp"
#include "server/match/game_hub.hpp"
#include "server/net/http_types.hpp"
#include "server/progression/progression_clock.hpp"
#include "server/progression/progression_rules.hpp"
#include "server/storage/db_worker.hpp"

namespace velmora::server {

class TournamentEngine;

// What the HTTP endpoints work with.
struct ApiContext {
    const ServerConfig& Config;
    const TokenSigner& Signer;
    DbWorker& Db;
    GameHub& Hub;
    const ContentHost& Content;
    const StoreCatalog& Catalog;
    const ProgressionRules& Rules;
    const ProgressionClock& Clock;
    VoiceGateway* Voice = nullptr;
    TournamentEngine* Tournaments = nullptr;
};

HttpResponse JsonResponse(const nlohmann::json& body);
template <networking::Record T>
HttpResponse RecordResponse(const T& record) {
    return HttpResponse{200, networking::ToBody(record)};
}
HttpResponse ErrorResponse(int status, const std::string& code, const std::string& message);

// Runs `work` on the storage thread and answers with the body it returns (a record's
// ToBody), or with the error form when it throws an ApiError (or 500 for anything else).
void AnswerFromStorage(DbWorker& db, Respond respond, std::function<std::string(Storage&)> work);

}  // namespace velmora::server
