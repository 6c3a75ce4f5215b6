/*
 * Decides which scheme and host may be used together, throwing for a refused pair.
 */
#include "networking/client/game_server_settings.hpp"

#include <stdexcept>

namespace velmora::networking {

bool IsLoopbackHost(std::string_view host) {
    return host == "localhost" || host == "::1" || host == "[::1]" || host.starts_with("127.");
}

// Hands back its own argument, so a constructor can check and copy the settings in one
// initializer. Schemes are compared case-sensitively: "HTTPS" throws as unknown.
const GameServerSettings& RequireSafeTransport(const GameServerSettings& settings) {
    if (settings.scheme == "https") return settings;
    if (settings.scheme != "http") {
        throw std::invalid_argument("Unknown game server scheme: " + settings.scheme);
    }
    if (!IsLoopbackHost(settings.host)) {
        throw std::invalid_argument("Plain http is allowed only to a loopback host, not " +
                                    settings.host + ".");
    }
    return settings;
}

}  // namespace velmora::networking
