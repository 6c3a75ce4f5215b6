#include "networking/client/websocket_connection.hpp"

namespace velmora::networking {

std::unique_ptr<WebSocketConnection> WebSocketConnection::Create(WebSocketOptions options,
                                                                 WebSocketHandlers handlers) {
    if (options.tls) return CreateTlsWebSocket(std::move(options), std::move(handlers));
    return CreatePlainWebSocket(std::move(options), std::move(handlers));
}

}  // namespace velmora::networking
