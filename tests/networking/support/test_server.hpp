#pragma once

#include "networking/client/game_server_settings.hpp"
#include "tests/support/test_server.hpp"

namespace velmora::networking::testing {

// The shared test server, started at once and quiet, with the settings a client needs.
class TestServer : public velmora::testing::TestServer {
  public:
    explicit TestServer(const Tweak& tweak = {});

    // Client settings that reach this server over TLS, trusting its own certificate.
    GameServerSettings ClientSettings() const;
    // Plain HTTP and WebSocket (allowed on loopback) to `port`, e.g. a relay in front.
    GameServerSettings PlainSettings(int port) const;
};

}  // namespace velmora::networking::testing
