#pragma once

#include <filesystem>

#include "networking/client/game_server_settings.hpp"

namespace velmora::bootstrap {

// The game server that the launch script starts on this machine: loopback, a fixed port,
// its data and certificate in the user's data folder. It is the client's default server.
inline constexpr int kLocalServerPort = 7443;

// $XDG_DATA_HOME/velmora-server, or ~/.local/share/velmora-server.
std::filesystem::path LocalServerDataFolder();

// Settings that reach the local server over TLS, trusting its own certificate.
networking::GameServerSettings LocalServerSettings();

}  // namespace velmora::bootstrap
