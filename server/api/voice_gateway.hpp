#pragma once

#include <string>

#include "server/match/game_hub.hpp"
#include "server/net/http_types.hpp"
#include "server/storage/db_worker.hpp"
#include "server/voice/voice_room_token.hpp"

namespace velmora::server {

// POST /api/voice/token: spends a voice ticket once and answers the address of its match's
// voice room with a room token for the ticket's user, match and scope (docs/voice.md).
class VoiceGateway {
  public:
    VoiceGateway(const VoiceRoomTokens& tokens, DbWorker& db, GameHub& hub,
                 std::int64_t tokenSeconds);

    // The room's address, known once the port is bound.
    void SetRoomUrl(std::string url) { roomUrl_ = std::move(url); }
    void Exchange(const HttpRequest& request, Respond respond);

  private:
    const VoiceRoomTokens& tokens_;
    DbWorker& db_;
    GameHub& hub_;
    std::int64_t tokenSeconds_;
    std::string roomUrl_;
};

}  // namespace velmora::server
