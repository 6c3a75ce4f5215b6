#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::server {

// The realtime message sent for every action of a match:
// {"cid":…,"match_data_send":{"matchId":…,"opCode":…,"data":…}}.
struct MatchDataEnvelope {
    std::optional<std::string> Cid;
    std::string MatchId;
    std::int64_t OpCode = 0;
    std::optional<std::string> Data;
};

// Reads that one message shape without building a JSON tree. Anything else (other kinds,
// other keys, duplicates, \u escapes, non-ASCII text, non-integer numbers, bad JSON) gives
// nullopt, and the caller reads the message with the general parser, which gives the same
// result for every text this accepts.
std::optional<MatchDataEnvelope> ReadMatchDataEnvelope(std::string_view text);

}  // namespace velmora::server
