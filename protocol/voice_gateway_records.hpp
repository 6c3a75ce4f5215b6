#pragma once

#include <string>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// Body of POST /api/voice/token: a ticket of "voice_ticket", spent by this exchange.
struct VoiceGatewayRequest {
    std::string ticket{};
};
VELMORA_RECORD(VoiceGatewayRequest, ticket)

// The voice room of the ticket's match and a short-lived token that opens it.
struct VoiceGatewayResponse {
    std::string url{};
    std::string token{};
};
VELMORA_RECORD(VoiceGatewayResponse, url, token)

}  // namespace velmora::networking
