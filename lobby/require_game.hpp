#pragma once

#include <stdexcept>

#include "networking/services/quorvi_game_service.hpp"

namespace velmora::lobby {

// The game service every panel action needs; its absence fails the action like any other.
inline networking::QuorviGameService& RequireGame() {
    networking::QuorviGameService* game = networking::QuorviGameService::Instance();
    if (!game) throw std::logic_error("Quorvi is not ready.");
    return *game;
}

}  // namespace velmora::lobby
