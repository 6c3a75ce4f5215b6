#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/config/server_config.hpp"
#include "server/storage/storage.hpp"
#include "server/voice/voice_rooms.hpp"
#include "tests/support/temp_path.hpp"
#include "tests/support/test_postgres.hpp"

namespace velmora::server {
class ServerApp;
}

namespace velmora::testing {

// A real velmora-server in this process, on its own thread: 127.0.0.1, a free port, its
// data and its self-signed certificate in a folder of its own. Stop and Start again keep
// the port and the data, as a server restart does. Its progression clock (days, events, the
// season, tournaments' waits) stands still at kTestProgressionMoment unless the tweak names
// a clock file. The server's and the client's
// tests both stand on it.
class TestServer {
  public:
    using Tweak = std::function<void(server::ServerConfig&)>;

    explicit TestServer(const Tweak& tweak = {});
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    void Start();
    void Stop();
    void Restart();
    bool Running() const { return app_ != nullptr; }
    int Port() const { return config_.Port; }
    int VoiceUdpPort() const { return config_.VoiceUdpPort; }
    // The operators' port while running with admin.listen set; 0 otherwise.
    int AdminPort() const { return adminPort_; }
    // What the voice rooms dropped and forwarded so far (read on the server's thread).
    server::VoiceCounters VoiceCounters() const;
    // The server's SQLite file, for tests that watch what it stored there.
    std::filesystem::path DatabasePath() const { return config_.DatabasePath(); }
    // The server's storage, whichever the backend; a second connection beside a running
    // server.
    server::StorageLocation Storage() const { return config_.StorageAt(); }
    std::unique_ptr<server::Storage> OpenStorage() const { return server::OpenStorage(Storage()); }

    // Read by the next Start.
    server::ServerConfig& Config() { return config_; }
    const server::ServerConfig& Config() const { return config_; }
    // The token signing secret the server made in its data folder.
    std::string Secret() const;

  private:
    TempFolder folder_{"velmora-test-server"};
    std::unique_ptr<TestDatabase> database_;
    server::ServerConfig config_;
    std::unique_ptr<server::ServerApp> app_;
    int adminPort_ = 0;
};

}  // namespace velmora::testing
