#pragma once

#include <nlohmann/json_fwd.hpp>

#include "server/api_context.hpp"

namespace velmora::server {

// Device authentication (creating the account on first use), session refresh and
// account linking.
void AuthenticateDevice(ApiContext& api, const nlohmann::json& body, Respond respond);
void RefreshSession(ApiContext& api, const nlohmann::json& body, Respond respond);
void LinkAccount(Respond respond);

// Both tokens of a session for this account, as the answer body.
// A new token pair; the refresh token is stored, in `chain` or a new one when empty.
nlohmann::json SessionJson(const ApiContext& api, Storage& storage, const Account& account,
                           bool created, std::string chain = {});

}  // namespace velmora::server
