/*
 * Supplies the session template with a TLS stream over TCP. TlsTraits prepares the certificate
 * checks once, when the session is built, then makes the stream from that context and runs the
 * client handshake when the TCP connection stands. Failures from both stages reach the caller
 * through the handshake's callback.
 */
#include <openssl/ssl.h>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <utility>

#include "networking/client/websocket_session_impl.hpp"

namespace velmora::networking {

namespace {

using namespace websocket_detail;
namespace ssl = asio::ssl;
using TlsLayer = beast::ssl_stream<beast::tcp_stream>;

// Accepts IPv4 and IPv6 text alike; anything that does not parse is taken for a name.
bool IsIpAddress(const std::string& host) {
    ErrorCode error;
    asio::ip::make_address(host, error);
    return !error;
}

// Verifies the server against the system store or the configured anchor, by host name (or
// address), with SNI for names.
struct TlsTraits {
    ssl::context context{ssl::context::tls_client};
    // The constructor has no completion to report to, so a certificate loading error waits here
    // until Handshake passes it on.
    std::optional<WebSocketFailure> setupFailure;

    explicit TlsTraits(const WebSocketOptions& options) {
        ErrorCode error;
        context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                            ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                            ssl::context::no_tlsv1_1);
        if (options.trustAnchorFile.empty()) {
            context.set_default_verify_paths(error);
        } else {
            context.load_verify_file(options.trustAnchorFile, error);
        }
        if (error) {
            setupFailure = Failure("Could not load the trusted certificates", error);
        }
        // Without this a client handshake would succeed even with a certificate that fails
        // verification.
        context.set_verify_mode(ssl::verify_peer);
    }

    void Emplace(std::optional<websocket::stream<TlsLayer>>& ws, asio::io_context& io) {
        // The stream takes its settings from the context when it is made, so the context has to be
        // configured by then.
        ws.emplace(io, context);
    }

    template <class Callback>
    void Handshake(websocket::stream<TlsLayer>& ws, const WebSocketOptions& options,
                   Callback callback) {
        if (setupFailure) return callback(setupFailure);
        TlsLayer& tls = ws.next_layer();
        // A valid chain only shows that an authority signed the certificate; this also requires it
        // to be issued for the host being connected to.
        tls.set_verify_callback(ssl::host_name_verification(options.host));
        // The server name travels in the first handshake message, so it is set before the
        // handshake. The extension carries host names only, hence the exception for addresses.
        if (!IsIpAddress(options.host) &&
            !SSL_set_tlsext_host_name(tls.native_handle(), options.host.c_str())) {
            return callback(WebSocketFailure{"Could not set the TLS server name."});
        }
        tls.async_handshake(ssl::stream_base::client,
                            [callback = std::move(callback)](const ErrorCode& error) mutable {
                                if (error) return callback(Failure("TLS handshake failed", error));
                                callback(std::nullopt);
                            });
    }
};

}  // namespace

std::unique_ptr<WebSocketConnection> CreateTlsWebSocket(WebSocketOptions options,
                                                        WebSocketHandlers handlers) {
    return std::make_unique<WebSocketSession<TlsLayer, TlsTraits>>(std::move(options),
                                                                   std::move(handlers));
}

}  // namespace velmora::networking
