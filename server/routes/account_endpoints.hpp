#pragma once

#include <nlohmann/json_fwd.hpp>

#include "protocol/session_records.hpp"
#include "server/api/api_context.hpp"

namespace velmora::server {

// Device authentication (creating the account on first use), session refresh and
// account linking.
void AuthenticateDevice(ApiContext& api, const nlohmann::json& body, Respond respond);
void RefreshSession(ApiContext& api, const nlohmann::json& body, Respond respond);
void LinkAccount(Respond respond);

// Both tokens of a session for this account, as the answer body; the refresh token carries
// `tokenId` and `chain`, under which the caller stores it.
networking::SessionResponse SessionAnswer(const ServerConfig& config, const TokenSigner& signer,
                                          const Account& account, bool created,
                                          const std::string& tokenId, const std::string& chain);

}  // namespace velmora::server
