#pragma once

#include <cstdint>

namespace velmora::networking {

// The op codes of the match messages (docs/protocol.md, section 5.4): 1 to 6 go to the
// server, 101 to 111 to the client. On the wire an op code is a long.
enum class OpCode : std::int64_t {
    Draw = 1,
    Move = 2,
    Ready = 3,
    Resync = 4,
    Surrender = 5,
    ChatSend = 6,
    Snapshot = 101,
    CardResult = 102,
    MoveApplied = 103,
    TurnChanged = 104,
    MatchError = 105,
    PlayerStatus = 106,
    MatchEnded = 107,
    Timer = 108,
    ReconnectAccepted = 109,
    ChatMessage = 110,
    Spectators = 111,
};

constexpr std::int64_t ToWire(OpCode code) {
    return static_cast<std::int64_t>(code);
}

}  // namespace velmora::networking
