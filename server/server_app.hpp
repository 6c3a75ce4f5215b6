#pragma once

#include <memory>
#include <thread>

#include "server/progression_clock.hpp"
#include "server/progression_rules.hpp"
#include "server/server_config.hpp"

namespace velmora::server {

class NetServer;
class DbWorker;
class GameHub;
class HttpApi;
class ContentHost;
class TokenSigner;
class StoreCatalog;

// The whole server: storage, the realtime hub, the HTTP endpoints and the network
// thread, wired together. Opening it migrates the database and brings back the
// matches a previous run left running.
class ServerApp {
  public:
    explicit ServerApp(ServerConfig config);
    ~ServerApp();
    ServerApp(const ServerApp&) = delete;
    ServerApp& operator=(const ServerApp&) = delete;

    // Binds the port (0 picks a free one) and returns it.
    int Listen();
    // Serves on this thread until SIGINT or SIGTERM.
    void RunUntilSignal();
    // Serves on a thread of its own until Stop().
    void Start();
    void Stop();

  private:
    ServerConfig config_;
    std::unique_ptr<StoreCatalog> catalog_;
    std::unique_ptr<ProgressionRules> rules_;
    std::unique_ptr<ProgressionClock> clock_;
    std::unique_ptr<TokenSigner> signer_;
    std::unique_ptr<NetServer> net_;
    std::unique_ptr<DbWorker> db_;
    std::unique_ptr<GameHub> hub_;
    std::unique_ptr<ContentHost> content_;
    std::unique_ptr<HttpApi> api_;
    std::thread thread_;
};

}  // namespace velmora::server
