#pragma once

#include <cstdint>
#include <string>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// Body of "create_private_room": 2 or 4 seats, "one_vs_one" or "four_player"; `quick`
// asks for the quick variant of the mode.
struct CreateRoomRequest {
    std::int32_t players = 2;
    std::string mode = "one_vs_one";
    bool quick = false;
};
VELMORA_RECORD(CreateRoomRequest, players, mode, quick)

// Body of "join_room_by_code".
struct RoomCodeRequest {
    std::string code{};
};
VELMORA_RECORD(RoomCodeRequest, code)

// Answer of both room procedures: the share code, the realtime match to join and its card
// commitment.
struct RoomRpcResponse {
    std::string roomCode{};
    std::string matchId{};
    std::string cardCommitment{};
};
VELMORA_RECORD(RoomRpcResponse, roomCode, matchId, cardCommitment)

// Body of "room_invite".
struct RoomInviteRequest {
    std::string targetUserId{};
    std::string roomCode{};
};
VELMORA_RECORD(RoomInviteRequest, targetUserId, roomCode)

// The content of a room invite notification (code 2001, subject "ROOM_INVITE"), with the
// inviter's user name and display name, which the invited player is shown.
struct RoomInvitePayload {
    std::string roomCode{};
    std::string matchId{};
    std::string mode{};
    std::int32_t players = 0;
    std::string fromUserId{};
    std::string fromUsername{};
    std::string fromDisplayName{};
};
VELMORA_RECORD(RoomInvitePayload, roomCode, matchId, mode, players, fromUserId, fromUsername,
               fromDisplayName)

}  // namespace velmora::networking
