/*
 * Puts the shared transport client behind the WebSocketConnection interface. The constructor wraps
 * the caller's two handlers and creates the transport socket on the object's own loop; after that
 * each operation is forwarded to that socket. Completions pass through Adapt, which turns
 * transport failures into the client's own type, and Describe reduces the end of a connection to
 * the one text that onClosed receives.
 */
#include "networking/client/websocket_connection.hpp"

#include "engine/transport/websocket_client.hpp"

namespace velmora::networking {

namespace {

// Picks the most specific text there is: the transport's error when no close frame came, else the
// reason in the frame, else its code. A frame with code 1000 and no reason gives "closed by the
// server (code 1000)".
std::string Describe(const transport::WebSocketEnd& end) {
    if (!end.closeFrame) return end.error;
    if (!end.closeReason.empty()) return end.closeReason;
    return "closed by the server (code " + std::to_string(end.closeCode) + ")";
}

// The game client's socket: the shared transport on an I/O thread of its own.
class TransportConnection final : public WebSocketConnection {
  public:
    TransportConnection(WebSocketOptions options, WebSocketHandlers handlers) {
        transport::WebSocketHandlers transportHandlers;
        transportHandlers.onMessage = [onMessage =
                                           std::move(handlers.onMessage)](std::string_view text) {
            // The handler takes a string of its own, so the view is copied here. An empty handler
            // is allowed and drops the message.
            if (onMessage) onMessage(std::string(text));
        };
        transportHandlers.onClosed =
            [onClosed = std::move(handlers.onClosed)](const transport::WebSocketEnd& end) {
                if (onClosed) onClosed(Describe(end));
            };
        socket_ = transport::WebSocketClient::Create(
            loop_,
            transport::WebSocketOptions{.tls = options.tls,
                                        .host = std::move(options.host),
                                        .port = options.port,
                                        .serverName = {},
                                        .target = std::move(options.target),
                                        .headers = std::move(options.headers),
                                        .tlsContext = nullptr,
                                        .trustAnchorFile = std::move(options.trustAnchorFile),
                                        .connectTimeout = options.connectTimeout,
                                        .idleTimeout = options.idleTimeout,
                                        .maxMessageBytes = options.maxMessageBytes,
                                        .maxQueuedMessages = options.maxQueuedMessages,
                                        .noDelay = false},
            std::move(transportHandlers));
    }

    // Stops the thread first: no callback runs once this returns, and the socket is dropped
    // without a close handshake.
    ~TransportConnection() override {
        loop_.Stop();
        socket_.reset();
    }

    void Connect(Done done) override { socket_->Connect(Adapt(std::move(done))); }
    void Send(std::string text, Done done) override {
        socket_->Send(std::move(text), Adapt(std::move(done)));
    }
    void Close(Done done) override { socket_->Close(Adapt(std::move(done))); }
    void After(std::chrono::milliseconds delay, std::function<void()> action) override {
        socket_->After(delay, std::move(action));
    }

  private:
    // Wraps a completion for the transport. An empty one is accepted and ignored, and no failure
    // stays no failure, so callers test the optional alone to learn whether the operation worked.
    static transport::WebSocketClient::Done Adapt(Done done) {
        return [done = std::move(done)](std::optional<transport::WebSocketFailure> failure) {
            if (!done) return;
            if (!failure) return done(std::nullopt);
            done(WebSocketFailure{.message = std::move(failure->message),
                                  .httpStatus = failure->httpStatus,
                                  .httpBody = std::move(failure->httpBody)});
        };
    }

    // Declared before the socket, which is created on it and has to go first.
    transport::IoLoop loop_{1};
    std::shared_ptr<transport::WebSocketClient> socket_;
};

}  // namespace

std::unique_ptr<WebSocketConnection> WebSocketConnection::Create(WebSocketOptions options,
                                                                 WebSocketHandlers handlers) {
    return std::make_unique<TransportConnection>(std::move(options), std::move(handlers));
}

}  // namespace velmora::networking
