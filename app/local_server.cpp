/*
 * Derives the local server's data folder from the environment and builds the client settings on
 * it, so the certificate path follows the same folder rule.
 */
#include "app/local_server.hpp"

#include <cstdlib>

namespace velmora::bootstrap {

std::filesystem::path LocalServerDataFolder() {
    // An empty variable counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "velmora-server";
    }
    const char* home = std::getenv("HOME");
    // Without a usable HOME the path becomes relative to the working directory.
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" /
           "velmora-server";
}

networking::GameServerSettings LocalServerSettings() {
    networking::GameServerSettings settings;
    settings.scheme = "https";
    settings.host = "127.0.0.1";
    settings.port = kLocalServerPort;
    settings.trustAnchorFile = (LocalServerDataFolder() / "server-cert.pem").string();
    return settings;
}

}  // namespace velmora::bootstrap
