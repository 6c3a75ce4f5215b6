#pragma once

namespace velmora::engine {
class Engine;
}

namespace velmora::lobby {

// Builds the "Lobby" scene, portrait on the 1080 x 1920 reference: the header with the
// player's name, rank and wallet; the home, play-mode, private-room, waiting, profile and
// offline panels; the status line; the settings screen; and the LobbyController wired to
// all of them.
void BuildLobbyScene(engine::Engine& engine);

}  // namespace velmora::lobby
