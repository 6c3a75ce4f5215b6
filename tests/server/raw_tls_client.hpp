#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tools/velmora-load/game_client.hpp"

namespace velmora::server::testing {

// One TLS connection that writes exactly the bytes it is given, for requests and
// closes that a well-behaved client never makes. Throws std::runtime_error when the
// connection or its handshake fails.
class RawTlsConnection {
  public:
    explicit RawTlsConnection(const load::Endpoint& endpoint);
    ~RawTlsConnection();
    RawTlsConnection(const RawTlsConnection&) = delete;
    RawTlsConnection& operator=(const RawTlsConnection&) = delete;

    void Write(std::string_view bytes);
    // Everything the server sends until it closes the connection.
    std::string ReadToEnd();
    // Upgrades to the realtime socket; returns the status line of the answer.
    std::string UpgradeToSocket(const std::string& sessionToken);
    // Sends a WebSocket close frame, then closes TCP at once, without close_notify.
    void SendCloseFrameAndDrop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmora::server::testing
