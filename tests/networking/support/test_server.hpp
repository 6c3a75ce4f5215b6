#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "networking/client/game_server_settings.hpp"
#include "server/server_config.hpp"

namespace velmora::networking::testing {

// A real velmora-server in this process, on its own thread: loopback, a free port, its
// data in a temporary folder. Stop and Start again keep the port and the data, as a
// server restart does.
class TestServer {
  public:
    using Tweak = std::function<void(server::ServerConfig&)>;

    explicit TestServer(const Tweak& tweak = {});
    ~TestServer();

    void Start();
    void Stop();
    bool Running() const { return app_ != nullptr; }
    int Port() const { return config_.Port; }
    // The server's database, for tests that watch what it stored.
    std::filesystem::path DatabasePath() const { return config_.DatabasePath(); }

    // Client settings that reach this server over TLS, trusting its own certificate.
    GameServerSettings ClientSettings() const;
    // Plain HTTP and WebSocket (allowed on loopback) to `port`, e.g. a relay in front.
    GameServerSettings PlainSettings(int port) const;

  private:
    std::filesystem::path folder_;
    server::ServerConfig config_;
    std::unique_ptr<class ServerRun> app_;
};

}  // namespace velmora::networking::testing
