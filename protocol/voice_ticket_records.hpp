#pragma once

#include <string>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// Body of "voice_ticket"; `scope` is "team" for the own team only, "all" for everybody.
struct VoiceTicketRequest {
    std::string matchId{};
    std::string scope = "all";
};
VELMORA_RECORD(VoiceTicketRequest, matchId, scope)

// A one-time ticket, exchanged at the voice gateway.
struct VoiceTicketResponse {
    std::string ticket{};
};
VELMORA_RECORD(VoiceTicketResponse, ticket)

}  // namespace velmora::networking
