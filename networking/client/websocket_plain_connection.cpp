/*
 * Supplies the session template with a bare TCP stream as its layer, for connections without TLS.
 * PlainTraits fills the two places where the layers differ: making the stream and running its
 * handshake.
 */
#include <utility>

#include "networking/client/websocket_session_impl.hpp"

namespace velmora::networking {

namespace {

using namespace websocket_detail;
using PlainLayer = beast::tcp_stream;

struct PlainTraits {
    explicit PlainTraits(const WebSocketOptions&) {}

    void Emplace(std::optional<websocket::stream<PlainLayer>>& ws, asio::io_context& io) {
        ws.emplace(io);
    }

    template <class Callback>
    void Handshake(websocket::stream<PlainLayer>&, const WebSocketOptions&, Callback callback) {
        // There is nothing to negotiate, so success is reported at once and the upgrade follows
        // within the same call.
        callback(std::nullopt);
    }
};

}  // namespace

std::unique_ptr<WebSocketConnection> CreatePlainWebSocket(WebSocketOptions options,
                                                          WebSocketHandlers handlers) {
    return std::make_unique<WebSocketSession<PlainLayer, PlainTraits>>(std::move(options),
                                                                       std::move(handlers));
}

}  // namespace velmora::networking
