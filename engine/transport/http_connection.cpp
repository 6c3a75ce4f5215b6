// Boost 1.74's asio/awaitable.hpp uses std::exchange without including <utility>.
#include <utility>
// (kept apart so that the include sorting leaves it first)
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>

#include "engine/transport/client_context_impl.hpp"
#include "engine/transport/http_connection.hpp"

namespace velmora::transport {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using asio::use_awaitable;
using Clock = std::chrono::steady_clock;

// 16 MiB. A longer body fails the read, and with it the exchange.
constexpr std::uint64_t kMaxBodyBytes = 16 * 1024 * 1024;

// The timer in Open cancels the resolver at the deadline, which surfaces as operation_aborted, so
// that counts as a timeout just like the stream's own expiry.
std::string Describe(const ErrorCode& error) {
    if (error == beast::error::timeout || error == asio::error::operation_aborted)
        return "Request timed out.";
    return error.message();
}

// Send spawns Perform on the strand; Perform turns exceptions into an answer with an error, and
// Run does the work. A stream in plain_ or secure_ means connected, so Run calls Open only when
// both are empty. The strand keeps handlers apart but does not queue exchanges: the next Send has
// to wait for the done of the one before.
class Connection final : public HttpConnection, public std::enable_shared_from_this<Connection> {
  public:
    Connection(IoLoop& loop, HttpServer server, bool keepAlive)
        : server_(std::move(server)),
          serverName_(server_.serverName.empty() ? server_.host : server_.serverName),
          keepAlive_(keepAlive),
          strand_(asio::make_strand(loop.Internals().io)) {}

    void Send(HttpExchange exchange, Done done) override {
        asio::co_spawn(strand_, Perform(shared_from_this(), std::move(exchange), std::move(done)),
                       asio::detached);
    }

  private:
    // The coroutine owns self and the exchange by value, so the connection outlives its last
    // outside reference and Run's references stay valid across each suspension.
    static asio::awaitable<void> Perform(std::shared_ptr<Connection> self, HttpExchange exchange,
                                         Done done) {
        HttpAnswer answer;
        try {
            co_await self->Run(exchange, answer);
        } catch (const boost::system::system_error& e) {
            // Whatever was filled in before the failure is thrown away, so status is 0 whenever
            // error is set.
            answer = HttpAnswer();
            answer.error = Describe(e.code());
            // Also needed after a failed Open, which may leave a stream without a finished
            // handshake; the next Send then opens a new one.
            self->Drop();
        } catch (const std::exception& e) {
            answer = HttpAnswer();
            answer.error = e.what();
            self->Drop();
        }
        // Outside the try, so an exception from done itself cannot lead to a second call.
        done(std::move(answer));
    }

    asio::awaitable<void> Run(const HttpExchange& exchange, HttpAnswer& answer) {
        // One point in time for all steps: with a timeout of 10 s, an Open that took 3 s leaves 7
        // s for request and answer.
        const auto deadline = Clock::now() + exchange.timeout;
        if (!plain_ && !secure_) co_await Open(deadline);

        http::request<http::string_body> request;
        request.method_string(exchange.method);
        request.target(exchange.target);
        request.version(11);
        // Set before the caller's headers, and set replaces, so a Host among those wins.
        request.set(http::field::host, serverName_);
        for (const auto& [name, value] : exchange.headers) request.set(name, value);
        if (keepAlive_) request.keep_alive(true);
        request.body() = exchange.body;
        // Derives Content-Length from the body, so it must come after the body is assigned.
        request.prepare_payload();

        bool again = false;
        if (secure_) {
            again = co_await Exchange(*secure_, request, deadline, answer);
        } else {
            again = co_await Exchange(*plain_, request, deadline, answer);
        }
        if (!again) co_await Shut();
    }

    asio::awaitable<void> Open(Clock::time_point deadline) {
        // Name resolution has no timeout of its own: a timer cancels it at the deadline.
        tcp::resolver resolver(strand_);
        asio::steady_timer resolveTimer(strand_, deadline);
        resolveTimer.async_wait([&resolver](ErrorCode error) {
            if (!error) resolver.cancel();
        });
        auto endpoints = co_await resolver.async_resolve(server_.host, server_.port, use_awaitable);
        resolveTimer.cancel();

        beast::tcp_stream tcpStream(strand_);
        // Covers the connect and the TLS handshake, since the stream is moved into secure_ along
        // with its deadline.
        tcpStream.expires_at(deadline);
        co_await tcpStream.async_connect(endpoints, use_awaitable);
        if (server_.noDelay) tcpStream.socket().set_option(tcp::no_delay(true));
        if (!server_.tls) {
            plain_.emplace(std::move(tcpStream));
            co_return;
        }
        // Stored in server_, so a reconnect reuses the context instead of loading the certificates
        // again.
        if (!server_.tlsContext) server_.tlsContext = TlsClientContext::Create("");
        if (!server_.tlsContext->Failure().empty()) {
            throw std::runtime_error(server_.tlsContext->Failure());
        }
        // From here secure_ is set although the handshake is still to come; a throw below relies
        // on Perform to drop it.
        secure_.emplace(std::move(tcpStream), server_.tlsContext->Internals().context);
        if (!PrepareTlsClient(*secure_, serverName_)) {
            throw std::runtime_error("Could not set the TLS server name.");
        }
        co_await secure_->async_handshake(ssl::stream_base::client, use_awaitable);
    }

    // True when the connection stays open for the next exchange.
    template <class Stream>
    asio::awaitable<bool> Exchange(Stream& stream, const http::request<http::string_body>& request,
                                   Clock::time_point deadline, HttpAnswer& answer) {
        beast::get_lowest_layer(stream).expires_at(deadline);
        co_await http::async_write(stream, request, use_awaitable);
        http::response_parser<http::string_body> parser;
        parser.body_limit(kMaxBodyBytes);
        // The read may take in more bytes than this answer needs; buffer_ is a member so that they
        // are kept for the next one.
        co_await http::async_read(stream, buffer_, parser, use_awaitable);
        auto& message = parser.get();
        answer.status = static_cast<int>(message.result_int());
        answer.body = std::move(message.body());
        for (const auto& field : message) {
            answer.headers.emplace_back(std::string(field.name_string()),
                                        std::string(field.value()));
        }
        // Both sides must agree: an HTTP/1.1 answer with "Connection: close" gives false even when
        // keepAlive_ is set.
        co_return keepAlive_&& message.keep_alive();
    }

    // The answer is complete: a peer that closes without a goodbye changes nothing.
    asio::awaitable<void> Shut() {
        if (secure_) {
            // done runs only after Shut, so a peer that ignores the TLS goodbye delays the answer
            // by about a second at most.
            beast::get_lowest_layer(*secure_).expires_after(std::chrono::seconds(1));
            ErrorCode ignored;
            // The error goes into ignored; thrown, it would make Perform replace a complete answer
            // with a failure.
            co_await secure_->async_shutdown(asio::redirect_error(use_awaitable, ignored));
        } else if (plain_) {
            ErrorCode ignored;
            plain_->socket().shutdown(tcp::socket::shutdown_both, ignored);
        }
        Drop();
    }

    // buffer_ goes with the streams, so bytes left from an old connection are not read as the
    // start of a new answer.
    void Drop() {
        secure_.reset();
        plain_.reset();
        buffer_.clear();
    }

    // serverName_ is built from server_, so server_ must stay declared before it.
    HttpServer server_;
    std::string serverName_;
    bool keepAlive_;
    asio::strand<asio::io_context::executor_type> strand_;
    std::optional<beast::ssl_stream<beast::tcp_stream>> secure_;
    std::optional<beast::tcp_stream> plain_;
    beast::flat_buffer buffer_;
};

}  // namespace

std::shared_ptr<HttpConnection> HttpConnection::Create(IoLoop& loop, HttpServer server,
                                                       bool keepAlive) {
    return std::make_shared<Connection>(loop, std::move(server), keepAlive);
}

}  // namespace velmora::transport
