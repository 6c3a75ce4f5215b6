#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "server/client_link.hpp"
#include "server/http_types.hpp"
#include "server/server_config.hpp"
#include "server/session_token.hpp"

namespace velmora::server {

// The network thread: one port for HTTPS and WSS (and plain HTTP/WS where the
// configuration allows it), timers and a queue for work from other threads.
// Every callback runs on the thread that calls Run().
class NetServer {
  public:
    struct Callbacks {
        std::function<void(HttpRequest, Respond)> Http;
        std::function<std::optional<TokenClaims>(std::string_view authorization)> AuthorizeSocket;
        std::function<std::uint64_t(ClientLink&, const TokenClaims&)> SocketOpened;
        std::function<void(std::uint64_t, std::string_view)> SocketMessage;
        std::function<void(std::uint64_t)> SocketClosed;
        std::function<void()> Stopping;  // before the sockets close at shutdown
    };

    explicit NetServer(const ServerConfig& config);
    ~NetServer();
    NetServer(const NetServer&) = delete;
    NetServer& operator=(const NetServer&) = delete;

    // Binds and starts accepting; returns the bound port. Throws on failure.
    int Listen(Callbacks callbacks);
    void Every(std::chrono::milliseconds period, std::function<void()> work);
    // Thread-safe.
    void Post(std::function<void()> work);
    // SIGINT and SIGTERM start a graceful stop.
    void StopOnSignals();
    // Runs until stopped.
    void Run();
    // Thread-safe: stop accepting, close the sockets, then leave Run().
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmora::server
