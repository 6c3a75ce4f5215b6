#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/transport/client_context.hpp"

namespace velmora::transport {

struct WebSocketOptions {
    bool tls = true;
    std::string host;
    int port = 443;
    // The name the certificate must carry, sent by SNI and in the Host header; empty: host.
    std::string serverName;
    std::string target = "/";
    std::vector<std::pair<std::string, std::string>> headers;
    // Shared by the connections to one server; null makes one from trustAnchorFile.
    std::shared_ptr<TlsClientContext> tlsContext;
    // A PEM file of trusted certificates; empty trusts the system store.
    std::string trustAnchorFile;
    // For the name lookup with the TCP connection and the TLS handshake, and for the upgrade.
    std::chrono::milliseconds connectTimeout{30000};
    // Without a frame from the server for half of this, a ping goes out; without one for
    // all of it, the connection is dropped as dead. Zero: no pings, no idle limit.
    std::chrono::milliseconds idleTimeout{30000};
    std::size_t maxMessageBytes = 64 * 1024;
    std::size_t maxQueuedMessages = 256;
    bool noDelay = false;
    // Messages go out as binary frames (received frames reach onMessage whatever their kind).
    bool binary = false;
};

struct WebSocketFailure {
    std::string message{};
    // The status of a refused upgrade, with its body; 0 otherwise.
    int httpStatus = 0;
    std::string httpBody{};
};

// How an established connection ended.
struct WebSocketEnd {
    // A close frame arrived (after our own close too): its code and reason.
    bool closeFrame = false;
    int closeCode = 0;
    std::string closeReason;
    // Otherwise the failure that ended it.
    std::string error;
};

// Called on the connection's strand, one at a time, in the order things happened.
struct WebSocketHandlers {
    std::function<void(std::string_view text)> onMessage;
    // Once, when a connection that was established ends (either side, or a failure).
    std::function<void(const WebSocketEnd& end)> onClosed;
};

// One client WebSocket (over TLS, or plain) on an IoLoop. Text (or binary) frames, a bounded write
// queue, a deadline on every step. The operations may be called from any thread; their
// completions run on the connection's strand. Pending operations keep the connection alive;
// once its loop is stopped nothing of it runs any more.
class WebSocketClient {
  public:
    using Done = std::function<void(std::optional<WebSocketFailure> failure)>;

    static std::shared_ptr<WebSocketClient> Create(IoLoop& loop, WebSocketOptions options,
                                                   WebSocketHandlers handlers);
    virtual ~WebSocketClient() = default;

    virtual void Connect(Done done) = 0;
    // Queues a text message; done (if given) when it was written or could not be.
    virtual void Send(std::string text, Done done = {}) = 0;
    // Sends the close frame after the queued messages; done when the close handshake ended.
    virtual void Close(Done done = {}) = 0;
    // Runs `action` on the connection's strand after `delay`.
    virtual void After(std::chrono::microseconds delay, std::function<void()> action) = 0;
    // Open and not closing. Only on the connection's strand (in a handler or an action).
    virtual bool IsOpen() const = 0;
};

}  // namespace velmora::transport
