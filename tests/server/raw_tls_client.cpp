/*
 * Runs one verified TLS connection with blocking calls, so that a test decides which bytes reach
 * the server. The constructor connects and completes the handshake, and the methods work on the
 * stream it leaves open. Bytes that arrive behind an upgrade's response head wait in a buffer, and
 * a later ReadToEnd returns them first.
 */
#include "tests/server/raw_tls_client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <stdexcept>

namespace velmora::server::testing {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

struct RawTlsConnection::Impl {
    explicit Impl(const load::Endpoint& endpoint) : tls(ssl::context::tls_client), stream(io, tls) {
        tls.load_verify_file(endpoint.CaFile);
        stream.set_verify_mode(ssl::verify_peer);
        stream.set_verify_callback(ssl::host_name_verification(endpoint.ServerName));
        // The server name and the verify callback must be set before the handshake, since both are
        // used during it.
        SSL_set_tlsext_host_name(stream.native_handle(), endpoint.ServerName.c_str());
        tcp::resolver resolver(io);
        asio::connect(stream.lowest_layer(),
                      resolver.resolve(endpoint.Host, std::to_string(endpoint.Port)));
        stream.handshake(ssl::stream_base::client);
    }

    // stream is built from io and tls, so both must be declared before it; destruction then runs
    // in the reverse order.
    asio::io_context io;
    ssl::context tls;
    ssl::stream<tcp::socket> stream;
    std::string buffered;
};

RawTlsConnection::RawTlsConnection(const load::Endpoint& endpoint) {
    try {
        impl_ = std::make_unique<Impl>(endpoint);
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error(std::string("raw TLS connection: ") + error.what());
    }
}

RawTlsConnection::~RawTlsConnection() = default;

void RawTlsConnection::Write(std::string_view bytes) {
    asio::write(impl_->stream, asio::buffer(bytes.data(), bytes.size()));
}

std::string RawTlsConnection::ReadToEnd() {
    std::string received = std::move(impl_->buffered);
    char chunk[4096];
    boost::system::error_code ec;
    for (;;) {
        const std::size_t n = impl_->stream.read_some(asio::buffer(chunk), ec);
        received.append(chunk, n);
        // An error of whatever kind ends the loop, a dropped connection as well as a clean close,
        // and the bytes so far are returned.
        if (ec) return received;
    }
}

std::string RawTlsConnection::UpgradeToSocket(const std::string& sessionToken) {
    Write(
        "GET /v1/socket HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\n"
        "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nAuthorization: Bearer " +
        sessionToken + "\r\n\r\n");
    // read_until may read beyond the blank line; end counts the bytes up to and including it, so
    // the erase below leaves just the first socket data.
    const std::size_t end =
        asio::read_until(impl_->stream, asio::dynamic_buffer(impl_->buffered), "\r\n\r\n");
    const std::string head = impl_->buffered.substr(0, end);
    impl_->buffered.erase(0, end);
    return head.substr(0, head.find("\r\n"));
}

void RawTlsConnection::SendCloseFrameAndDrop() {
    // A masked close frame (mask 0) with status 1000.
    const unsigned char frame[] = {0x88, 0x82, 0, 0, 0, 0, 0x03, 0xE8};
    // 0x82 is the mask bit plus length 2, and 0x03E8 is 1000; a zero mask leaves the payload bytes
    // unchanged.
    asio::write(impl_->stream, asio::buffer(frame));
    boost::system::error_code ignored;
    impl_->stream.lowest_layer().close(ignored);
}

}  // namespace velmora::server::testing
