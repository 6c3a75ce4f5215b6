#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/socket_messages.hpp"

namespace velmora::server {

// A realtime envelope read by the general parser: {"cid": string, "<kind>": object}.
struct SocketEnvelope {
    std::optional<std::string> Cid;
    std::string Kind;
    nlohmann::json Body;
    // Why the envelope is refused (empty when it was read); Cid is kept when it was a string.
    std::string Refusal;
};
SocketEnvelope ReadSocketEnvelope(std::string_view text);

// The body of match_data_send as its record; matchId and opCode must be given. Throws
// networking::RecordFormatError naming the field.
networking::MatchDataMessage ReadMatchDataSend(const nlohmann::json& body);

}  // namespace velmora::server
