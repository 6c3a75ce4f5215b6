#pragma once

#include "server/routes/rpc_dispatcher.hpp"

namespace velmora::server::rpc {

// A page of the caller's ended matches, and the replay of one of them.
void MatchHistory(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void MatchReplay(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);

}  // namespace velmora::server::rpc
