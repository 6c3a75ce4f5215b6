#pragma once

#include <string>
#include <string_view>

namespace velmora::networking {

// Where the game server is and how the client proves it is this game's client. These are
// deployment settings; the values below are the defaults of a release build.
struct GameServerSettings {
    // "https", or "http" for a server on loopback or behind a TLS proxy.
    std::string scheme = "https";
    std::string host = "localhost";
    int port = 443;
    // Identifies the client program (not the user) to the server.
    std::string serverKey = "tesqmib-rawol-x4hj";
    // A PEM file of certificates to trust instead of the system store; empty for the store.
    std::string trustAnchorFile{};
    // Longest wait for an HTTP answer, and for the server's answer to a socket request.
    double requestTimeoutSeconds = 15;
};

// True for names and addresses that stay on this machine.
bool IsLoopbackHost(std::string_view host);

// Throws std::invalid_argument for settings that would send credentials unprotected: a
// scheme other than "https" and "http", or plain "http" to a host that is not loopback.
// Returns the settings when they pass.
const GameServerSettings& RequireSafeTransport(const GameServerSettings& settings);

}  // namespace velmora::networking
