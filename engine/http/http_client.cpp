#include "engine/http/http_client.hpp"

#include <openssl/ssl.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>
#include <thread>
#include <utility>

#include "engine/http/url.hpp"
#include "engine/tasks/completion.hpp"

namespace velmora::engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using asio::use_awaitable;

namespace {

constexpr std::uint64_t maxBodyBytes = 16 * 1024 * 1024;

template <class Stream>
asio::awaitable<void> Exchange(Stream& stream, const http::request<http::string_body>& request,
                               HttpResponse& response) {
    co_await http::async_write(stream, request, use_awaitable);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(maxBodyBytes);
    co_await http::async_read(stream, buffer, parser, use_awaitable);
    auto& message = parser.get();
    response.status = static_cast<int>(message.result_int());
    response.body = std::move(message.body());
    for (const auto& field : message) {
        response.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
}

std::string Describe(const boost::system::error_code& error) {
    if (error == beast::error::timeout || error == asio::error::operation_aborted)
        return "Request timed out.";
    return error.message();
}

}  // namespace

std::string HttpResponse::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (beast::iequals(key, name)) return value;
    }
    return {};
}

class HttpClient::Impl {
  public:
    explicit Impl(HttpClientOptions options)
        : options_(std::move(options)),
          tls_(asio::ssl::context::tls_client),
          work_(asio::make_work_guard(io_)) {
        tls_.set_verify_mode(asio::ssl::verify_peer);
        if (options_.trustAnchorFile.empty()) {
            tls_.set_default_verify_paths();
        } else {
            tls_.load_verify_file(options_.trustAnchorFile.string());
        }
        thread_ = std::thread([this] { io_.run(); });
    }

    ~Impl() {
        work_.reset();
        io_.stop();
        thread_.join();
    }

    void Start(HttpRequest request, Completer<HttpResponse> done) {
        asio::co_spawn(io_, Perform(std::move(request), std::move(done)), asio::detached);
    }

  private:
    asio::awaitable<void> Perform(HttpRequest request, Completer<HttpResponse> done) {
        HttpResponse response;
        std::optional<ParsedUrl> url = ParseUrl(request.url);
        if (!url) {
            response.error = "Invalid URL: " + request.url;
            done.SetValue(std::move(response));
            co_return;
        }
        try {
            co_await Run(request, *url, response);
        } catch (const boost::system::system_error& e) {
            response = HttpResponse();
            response.error = Describe(e.code());
        } catch (const std::exception& e) {
            response = HttpResponse();
            response.error = e.what();
        }
        done.SetValue(std::move(response));
    }

    asio::awaitable<void> Run(const HttpRequest& request, const ParsedUrl& url,
                              HttpResponse& response) {
        auto executor = co_await asio::this_coro::executor;
        auto deadline = std::chrono::steady_clock::now() + request.timeout;

        // Name resolution has no timeout of its own: a timer cancels it at the deadline.
        tcp::resolver resolver(executor);
        asio::steady_timer resolveTimer(executor, deadline);
        resolveTimer.async_wait([&resolver](boost::system::error_code ec) {
            if (!ec) resolver.cancel();
        });
        auto endpoints = co_await resolver.async_resolve(url.host, url.port, use_awaitable);
        resolveTimer.cancel();

        beast::tcp_stream tcpStream(executor);
        tcpStream.expires_at(deadline);
        co_await tcpStream.async_connect(endpoints, use_awaitable);

        http::request<http::string_body> message;
        message.method_string(request.method);
        message.target(url.target);
        message.version(11);
        message.set(http::field::host, url.host);
        message.set(http::field::user_agent, options_.userAgent);
        for (const auto& [name, value] : request.headers) message.set(name, value);
        message.body() = request.body;
        message.prepare_payload();

        if (!url.tls) {
            co_await Exchange(tcpStream, message, response);
            boost::system::error_code ignored;
            tcpStream.socket().shutdown(tcp::socket::shutdown_both, ignored);
            co_return;
        }
        beast::ssl_stream<beast::tcp_stream> tlsStream(std::move(tcpStream), tls_);
        // SNI names hosts; an address literal is not sent (RFC 6066).
        boost::system::error_code notAnAddress;
        asio::ip::make_address(url.host, notAnAddress);
        if (notAnAddress &&
            !SSL_set_tlsext_host_name(tlsStream.native_handle(), url.host.c_str())) {
            throw boost::system::system_error(static_cast<int>(::ERR_get_error()),
                                              asio::error::get_ssl_category());
        }
        tlsStream.set_verify_callback(asio::ssl::host_name_verification(url.host));
        beast::get_lowest_layer(tlsStream).expires_at(deadline);
        co_await tlsStream.async_handshake(asio::ssl::stream_base::client, use_awaitable);
        co_await Exchange(tlsStream, message, response);
        // The answer is complete; a peer that closes without a TLS goodbye changes nothing.
        beast::get_lowest_layer(tlsStream).expires_after(std::chrono::seconds(1));
        try {
            co_await tlsStream.async_shutdown(use_awaitable);
        } catch (const boost::system::system_error&) {
        }
    }

    HttpClientOptions options_;
    asio::io_context io_;
    asio::ssl::context tls_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread thread_;
};

HttpClient::HttpClient(HttpClientOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

HttpClient::~HttpClient() = default;

Task<HttpResponse> HttpClient::SendAsync(HttpRequest request, CancellationToken token) {
    Completion<HttpResponse> done;
    impl_->Start(std::move(request), done.GetCompleter());
    try {
        co_return co_await done.WithCancellation(std::move(token));
    } catch (const OperationCanceled&) {
        throw;
    } catch (const std::exception& e) {
        HttpResponse abandoned;  // the client was destroyed while the request ran
        abandoned.error = e.what();
        co_return abandoned;
    }
}

}  // namespace velmora::engine
