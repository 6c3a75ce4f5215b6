#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::networking {

struct WebSocketOptions {
    bool tls = true;
    std::string host;
    int port = 443;
    std::string target = "/";
    std::vector<std::pair<std::string, std::string>> headers;
    // A PEM file of trusted certificates; empty trusts the system store.
    std::string trustAnchorFile;
    // For the TCP connection, the TLS handshake and the upgrade, each.
    std::chrono::milliseconds connectTimeout{30000};
    // Without a frame from the server for half of this, a ping goes out; without one for
    // all of it, the connection is dropped as dead.
    std::chrono::milliseconds idleTimeout{30000};
    std::size_t maxMessageBytes = 64 * 1024;
    std::size_t maxQueuedMessages = 256;
};

struct WebSocketFailure {
    std::string message{};
    // The status of a refused upgrade, with its body; 0 otherwise.
    int httpStatus = 0;
    std::string httpBody{};
};

// Called on the connection's I/O thread, one at a time, in the order things happened.
struct WebSocketHandlers {
    std::function<void(std::string text)> onMessage;
    // Once, when a connection that was established ends (either side, or a failure).
    std::function<void(std::string reason)> onClosed;
};

// One client WebSocket (over TLS, or plain) with its own I/O thread: the shared transport
// (engine/transport) with the game client's texts. Text frames only.
// The operations may be called from any thread; their completions run on the I/O thread.
// Destroying the connection drops it at once and joins the thread; no callback runs after
// the destructor returns.
class WebSocketConnection {
  public:
    using Done = std::function<void(std::optional<WebSocketFailure> failure)>;

    static std::unique_ptr<WebSocketConnection> Create(WebSocketOptions options,
                                                       WebSocketHandlers handlers);
    virtual ~WebSocketConnection() = default;

    virtual void Connect(Done done) = 0;
    // Queues a text message; done when it was written (or could not be).
    virtual void Send(std::string text, Done done) = 0;
    // Sends the close frame after the queued messages; done when the close handshake ended.
    virtual void Close(Done done) = 0;
    // Runs `action` on the I/O thread after `delay`, unless the connection is gone.
    virtual void After(std::chrono::milliseconds delay, std::function<void()> action) = 0;
};

}  // namespace velmora::networking
