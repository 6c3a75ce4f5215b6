#pragma once

#include <optional>

#include "networking/client/game_server_settings.hpp"

namespace velmora::engine {
class Engine;
}

namespace velmora::bootstrap {

// Registers the app's three scenes: "Bootstrap" (pointed at `server` when given),
// "Lobby" and "Match".
void RegisterGameScenes(engine::Engine& engine,
                        std::optional<networking::GameServerSettings> server);

}  // namespace velmora::bootstrap
