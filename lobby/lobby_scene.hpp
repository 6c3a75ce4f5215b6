#pragma once

namespace velmora::engine {
class Engine;
}

namespace velmora::lobby {

inline constexpr const char* kLobbySceneName = "Lobby";

// Builds the "Lobby" scene: the title, the local starts as a menu, and the settings
// screen behind its button.
void BuildLobbyScene(engine::Engine& engine);

}  // namespace velmora::lobby
