#pragma once

#include <optional>

#include "networking/client/game_server_settings.hpp"

namespace velmora::engine {
class Engine;
}

namespace velmora::bootstrap {

// Builds the "Bootstrap" scene: a splash with the game's name while the app connects, and
// the VelmoraAppBootstrap that starts the services, pointed at `server` when given.
void BuildBootstrapScene(engine::Engine& engine,
                         const std::optional<networking::GameServerSettings>& server);

}  // namespace velmora::bootstrap
