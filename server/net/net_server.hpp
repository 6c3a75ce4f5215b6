#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "server/common/session_token.hpp"
#include "server/config/server_config.hpp"
#include "server/net/client_link.hpp"
#include "server/net/datagram_peer.hpp"
#include "server/net/http_types.hpp"
#include "server/net/net_figures.hpp"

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
        // The voice rooms' control sockets (binary frames): for an upgrade's Authorization
        // header, the opener of the admitted socket (returning its id), or none to refuse.
        std::function<std::function<std::uint64_t(ClientLink&)>(std::string_view authorization)>
            AdmitVoice;
        std::function<void(std::uint64_t, std::string_view)> VoiceMessage;
        std::function<void(std::uint64_t)> VoiceClosed;
    };

    explicit NetServer(const ServerConfig& config);
    ~NetServer();
    NetServer(const NetServer&) = delete;
    NetServer& operator=(const NetServer&) = delete;

    // Binds and starts accepting; returns the bound port. Throws on failure.
    int Listen(Callbacks callbacks);
    // Binds the operators' address (host and port; 0 picks a free one): plain HTTP only, every
    // request handed to `handle`, no sockets, nothing of the players' routes. Returns the
    // bound port. Throws on failure.
    int ListenAdmin(const std::string& host, int port,
                    std::function<void(HttpRequest, Respond)> handle);
    // Network thread only.
    const NetFigures& Figures() const;
    void Every(std::chrono::milliseconds period, std::function<void()> work);
    // Binds the voice datagram port on the server's host (0 picks a free one) and hands
    // every datagram to `received` on the network thread; returns the bound port.
    int ListenDatagrams(
        int port, std::function<void(const DatagramPeer&, std::span<const std::uint8_t>)> received);
    // Network thread only; a datagram the socket cannot take now is dropped.
    void SendDatagram(const DatagramPeer& to, std::span<const std::uint8_t> bytes);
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
