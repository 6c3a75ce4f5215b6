#pragma once

#include "server/config/server_config.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/server/server_process.hpp"
#include "tests/support/test_clock.hpp"

namespace velmora::testing {

// Two whole game apps against a server in a process of its own, which a test can stop
// (SIGSTOP) and let go on (SIGCONT). Client a has the window `screen`.
struct ServerProcessMatch {
    explicit ServerProcessMatch(engine::ScreenSize screen = {1080, 1920})
        : a(Settings(), NewDataFolder(), screen) {}

    static bool Shows(GameClient& client, const char* node) {
        return client.Engine().FindNode(node) != nullptr;
    }

    server::testing::ServerProcess server;
    // Listening before the clients are made: their settings name its port.
    bool listening = Started(server);
    GameClient a;
    GameClient b{Settings(), NewDataFolder()};

    static bool Started(server::testing::ServerProcess& server) {
        server.SetClock(kTestProgressionMoment);
        server.Start();
        return true;
    }

    networking::GameServerSettings Settings() const {
        const load::Endpoint endpoint = server.Endpoint();
        networking::GameServerSettings settings;
        settings.scheme = "https";
        settings.host = endpoint.Host;
        settings.port = endpoint.Port;
        settings.serverKey = server::ServerConfig{}.ServerKey;
        settings.trustAnchorFile = endpoint.CaFile;
        settings.requestTimeoutSeconds = 5;
        return settings;
    }
};

}  // namespace velmora::testing
