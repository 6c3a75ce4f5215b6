#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/op_code.hpp"

namespace velmora::server {

// The realtime message sent for every action of a match: a match_data_send envelope
// holding a MatchDataMessage (protocol/socket_messages.hpp).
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

// A JSON key and its colon, as a writer appends them.
void AppendKey(std::string& out, std::string_view key);

// The match_data envelope of a match message, written directly: it goes out for every
// move, and the body is JSON carried as a string. Keys are those of MatchDataMessage.
std::shared_ptr<const std::string> MatchDataFrame(std::string_view matchId,
                                                  networking::OpCode opCode, std::string_view body);

}  // namespace velmora::server
