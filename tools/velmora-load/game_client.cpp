// clang-format off
#include <utility>
// clang-format on
#include "tools/velmora-load/game_client.hpp"

#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velmora::load {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

constexpr auto kTimeout = std::chrono::seconds(30);

void ConfigureTls(ssl::context& context, const Endpoint& endpoint) {
    context.set_verify_mode(ssl::verify_peer);
    if (endpoint.CaFile.empty()) {
        context.set_default_verify_paths();
    } else {
        context.load_verify_file(endpoint.CaFile);
    }
}

template <class Stream>
void PrepareTls(Stream& stream, const Endpoint& endpoint) {
    if (!SSL_set_tlsext_host_name(stream.native_handle(), endpoint.ServerName.c_str())) {
        throw std::runtime_error("cannot set SNI");
    }
    stream.set_verify_callback(ssl::host_name_verification(endpoint.ServerName));
}

}  // namespace

struct HttpClient::Impl {
    explicit Impl(Endpoint e) : endpoint(std::move(e)), tls(ssl::context::tls_client) {
        ConfigureTls(tls, endpoint);
    }

    void Connect() {
        tcp::resolver resolver(io);
        const auto results = resolver.resolve(endpoint.Host, std::to_string(endpoint.Port));
        if (endpoint.Tls) {
            secure.emplace(io, tls);
            PrepareTls(*secure, endpoint);
            beast::get_lowest_layer(*secure).expires_after(kTimeout);
            beast::get_lowest_layer(*secure).connect(results);
            beast::get_lowest_layer(*secure).socket().set_option(tcp::no_delay(true));
            secure->handshake(ssl::stream_base::client);
        } else {
            plain.emplace(io);
            plain->expires_after(kTimeout);
            plain->connect(results);
            plain->socket().set_option(tcp::no_delay(true));
        }
    }

    template <class Stream>
    HttpResult Exchange(Stream& stream, http::request<http::string_body>& request) {
        beast::get_lowest_layer(stream).expires_after(kTimeout);
        http::write(stream, request);
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        if (!response.keep_alive()) Reset();
        return HttpResult{static_cast<int>(response.result_int()), std::move(response.body())};
    }

    HttpResult Send(http::verb verb, const std::string& target, const std::string& authorization,
                    const std::string& body) {
        http::request<http::string_body> request(verb, target, 11);
        request.set(http::field::host, endpoint.ServerName);
        request.set(http::field::content_type, "application/json");
        if (!authorization.empty()) request.set(http::field::authorization, authorization);
        request.keep_alive(true);
        request.body() = body;
        request.prepare_payload();
        for (int attempt = 0;; ++attempt) {
            try {
                if (!secure && !plain) Connect();
                return secure ? Exchange(*secure, request) : Exchange(*plain, request);
            } catch (const std::exception& error) {
                Reset();
                if (attempt == 1) throw std::runtime_error(error.what());
            }
        }
    }

    void Reset() {
        secure.reset();
        plain.reset();
        buffer.clear();
    }

    Endpoint endpoint;
    asio::io_context io;
    ssl::context tls;
    std::optional<beast::ssl_stream<beast::tcp_stream>> secure;
    std::optional<beast::tcp_stream> plain;
    beast::flat_buffer buffer;
};

HttpClient::HttpClient(Endpoint endpoint) : impl_(std::make_unique<Impl>(std::move(endpoint))) {}
HttpClient::~HttpClient() = default;

HttpResult HttpClient::Post(const std::string& target, const std::string& authorization,
                            const std::string& body) {
    return impl_->Send(http::verb::post, target, authorization, body);
}

HttpResult HttpClient::Get(const std::string& target, const std::string& authorization) {
    return impl_->Send(http::verb::get, target, authorization, "");
}

struct ClientLoop::Impl {
    explicit Impl(int threads) : work(asio::make_work_guard(io)) {
        for (int i = 0; i < threads; ++i) runners.emplace_back([this] { io.run(); });
    }
    ~Impl() { Stop(); }
    void Stop() {
        work.reset();
        io.stop();
        for (auto& runner : runners) {
            if (runner.joinable()) runner.join();
        }
    }
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::vector<std::thread> runners;
};

ClientLoop::ClientLoop(int threads) : impl_(std::make_unique<Impl>(threads)) {}
ClientLoop::~ClientLoop() = default;
void ClientLoop::Stop() {
    impl_->Stop();
}

namespace {

template <class Stream>
class SocketImpl final : public GameSocket,
                         public std::enable_shared_from_this<SocketImpl<Stream>> {
  public:
    SocketImpl(ClientLoop& loop, Endpoint endpoint, std::string token, Handlers handlers,
               ssl::context* tls)
        : endpoint_(std::move(endpoint)),
          token_(std::move(token)),
          handlers_(std::move(handlers)),
          strand_(asio::make_strand(loop.Internals().io)),
          resolver_(strand_),
          ws_(MakeStream(strand_, tls)) {}

    void Connect() override {
        asio::dispatch(strand_, [self = this->shared_from_this()] {
            // A numeric address needs no resolver (whose one thread would make
            // thousands of connections wait in line).
            beast::error_code ec;
            const auto address = asio::ip::make_address(self->endpoint_.Host, ec);
            if (!ec) {
                const tcp::endpoint target(address,
                                           static_cast<unsigned short>(self->endpoint_.Port));
                return self->ConnectTo(std::array<tcp::endpoint, 1>{target});
            }
            self->resolver_.async_resolve(
                self->endpoint_.Host, std::to_string(self->endpoint_.Port),
                [self](beast::error_code ec, tcp::resolver::results_type results) {
                    if (ec) return self->Fail(ec);
                    self->ConnectTo(results);
                });
        });
    }

    void Send(std::string text) override {
        asio::dispatch(strand_,
                       [self = this->shared_from_this(), text = std::move(text)]() mutable {
                           if (!self->open_) return;
                           self->queue_.push_back(std::move(text));
                           if (self->queue_.size() == 1) self->WriteNext();
                       });
    }

    void SendLater(std::chrono::microseconds delay, std::string text,
                   std::function<void()> beforeSend) override {
        auto timer = std::make_shared<asio::steady_timer>(strand_, delay);
        timer->async_wait([self = this->shared_from_this(), timer, text = std::move(text),
                           beforeSend = std::move(beforeSend)](beast::error_code ec) mutable {
            if (ec || !self->open_) return;
            if (beforeSend) beforeSend();
            self->queue_.push_back(std::move(text));
            if (self->queue_.size() == 1) self->WriteNext();
        });
    }

    void Close() override {
        asio::dispatch(strand_, [self = this->shared_from_this()] {
            if (!self->open_) return;
            self->open_ = false;
            self->ws_.async_close(websocket::close_code::normal, [self](beast::error_code) {});
        });
    }

  private:
    template <class Endpoints>
    void ConnectTo(const Endpoints& endpoints) {
        beast::get_lowest_layer(ws_).expires_after(kTimeout);
        beast::get_lowest_layer(ws_).async_connect(
            endpoints,
            [self = this->shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
                if (ec) return self->Fail(ec);
                beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true));
                self->Secure();
            });
    }

    static websocket::stream<Stream> MakeStream(asio::strand<asio::io_context::executor_type> ex,
                                                ssl::context* tls) {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            return websocket::stream<Stream>(ex);
        } else {
            return websocket::stream<Stream>(ex, *tls);
        }
    }

    void Secure() {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            Handshake();
        } else {
            try {
                PrepareTls(ws_.next_layer(), endpoint_);
            } catch (const std::exception& error) {
                return Report(false, error.what());
            }
            ws_.next_layer().async_handshake(
                ssl::stream_base::client, [self = this->shared_from_this()](beast::error_code ec) {
                    if (ec) return self->Fail(ec);
                    self->Handshake();
                });
        }
    }

    void Handshake() {
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws_.read_message_max(1 << 20);
        ws_.set_option(
            websocket::stream_base::decorator([token = token_](websocket::request_type& request) {
                request.set(http::field::authorization, "Bearer " + token);
                request.set("Velmora-Batch", "lines");
            }));
        ws_.async_handshake(endpoint_.ServerName + ":" + std::to_string(endpoint_.Port),
                            "/v1/socket", [self = this->shared_from_this()](beast::error_code ec) {
                                if (ec) return self->Fail(ec);
                                self->open_ = true;
                                self->Report(true, "");
                                self->Read();
                            });
    }

    void Read() {
        ws_.async_read(
            buffer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) {
                    const bool wasOpen = self->open_ || ec == websocket::error::closed;
                    self->open_ = false;
                    const auto reason = self->ws_.reason();
                    std::string text =
                        ec == websocket::error::closed
                            ? std::to_string(reason.code) + " " + std::string(reason.reason.c_str())
                            : ec.message();
                    if (wasOpen && self->handlers_.Closed) self->handlers_.Closed(text);
                    return;
                }
                const auto data = self->buffer_.cdata();
                std::string_view text(static_cast<const char*>(data.data()), data.size());
                // A message may carry several envelopes, one per line.
                while (self->handlers_.Message && !text.empty()) {
                    const auto end = text.find('\n');
                    const auto envelope = text.substr(0, end);
                    if (!envelope.empty()) self->handlers_.Message(envelope);
                    if (end == std::string_view::npos) break;
                    text.remove_prefix(end + 1);
                }
                self->buffer_.consume(self->buffer_.size());
                self->Read();
            });
    }

    void WriteNext() {
        ws_.async_write(asio::buffer(queue_.front()),
                        [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                            self->queue_.pop_front();
                            if (ec) return self->queue_.clear();
                            if (!self->queue_.empty()) self->WriteNext();
                        });
    }

    void Fail(beast::error_code ec) { Report(false, ec.message()); }

    void Report(bool ok, const std::string& error) {
        if (handlers_.Connected) handlers_.Connected(ok, error);
    }

    Endpoint endpoint_;
    std::string token_;
    Handlers handlers_;
    asio::strand<asio::io_context::executor_type> strand_;
    tcp::resolver resolver_;
    websocket::stream<Stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    bool open_ = false;
};

}  // namespace

std::shared_ptr<GameSocket> GameSocket::Create(ClientLoop& loop, const Endpoint& endpoint,
                                               const std::string& sessionToken, Handlers handlers) {
    if (!endpoint.Tls) {
        return std::make_shared<SocketImpl<beast::tcp_stream>>(loop, endpoint, sessionToken,
                                                               std::move(handlers), nullptr);
    }
    // One TLS context per endpoint trust anchor is enough; sockets share it.
    static std::mutex mutex;
    static std::vector<std::pair<std::string, std::unique_ptr<ssl::context>>> contexts;
    ssl::context* tls = nullptr;
    {
        std::lock_guard lock(mutex);
        for (auto& [ca, context] : contexts) {
            if (ca == endpoint.CaFile) tls = context.get();
        }
        if (tls == nullptr) {
            auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
            ConfigureTls(*context, endpoint);
            tls = context.get();
            contexts.emplace_back(endpoint.CaFile, std::move(context));
        }
    }
    return std::make_shared<SocketImpl<beast::ssl_stream<beast::tcp_stream>>>(
        loop, endpoint, sessionToken, std::move(handlers), tls);
}

}  // namespace velmora::load
