/*
 * Gives the load tool a blocking HTTP client and an asynchronous realtime socket, both built on
 * the shared transport and both taking their TLS context from TlsFor. An HTTP call is turned into
 * an exchange, and the client's own loop is run on the calling thread until the answer is in. The
 * realtime socket instead runs on a loop passed in by the caller and reports through handlers.
 * Those handlers are held by shared pointer, so callbacks in the transport do not depend on the
 * lifetime of the socket wrapper.
 */
#include "tools/velmora-load/game_client.hpp"

#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/transport/http_connection.hpp"
#include "engine/transport/websocket_client.hpp"

namespace velmora::load {
namespace {

constexpr auto kTimeout = std::chrono::seconds(30);

// One TLS context per trust anchor is enough; sockets and HTTP clients share it.
std::shared_ptr<transport::TlsClientContext> TlsFor(const Endpoint& endpoint) {
    static std::mutex mutex;
    static std::vector<std::pair<std::string, std::shared_ptr<transport::TlsClientContext>>>
        contexts;
    // The lock is held through the search and the creation, so two threads asking for the same
    // CaFile cannot both create a context.
    std::lock_guard lock(mutex);
    for (const auto& [ca, context] : contexts) {
        // CaFile alone is the key: endpoints that differ just in host or server name share a
        // context, and the server name is passed with each connection instead.
        if (ca == endpoint.CaFile) return context;
    }
    auto context = transport::TlsClientContext::Create(endpoint.CaFile);
    // Throwing before the context is stored keeps a failed one out of the cache, so the next call
    // tries to create it again.
    if (!context->Failure().empty()) throw std::runtime_error(context->Failure());
    contexts.emplace_back(endpoint.CaFile, context);
    return context;
}

}  // namespace

struct HttpClient::Impl {
    explicit Impl(const Endpoint& endpoint)
        : server{.tls = endpoint.Tls,
                 .host = endpoint.Host,
                 .port = std::to_string(endpoint.Port),
                 .serverName = endpoint.ServerName,
                 .tlsContext = endpoint.Tls ? TlsFor(endpoint) : nullptr,
                 .noDelay = true} {}

    transport::HttpAnswer Exchange(const transport::HttpExchange& exchange) {
        std::optional<transport::HttpAnswer> answer;
        // The callback writes to a local variable, so it has to run inside loop.Run(), before this
        // method returns.
        connection->Send(exchange, [&answer](transport::HttpAnswer a) { answer = std::move(a); });
        loop.Run();
        if (answer) return std::move(*answer);
        transport::HttpAnswer none;
        // A loop that ends without calling back is turned into an ordinary transport error, which
        // lets Send retry or throw as for other failures.
        none.error = "The exchange ended without an answer.";
        return none;
    }

    HttpResult Send(const std::string& method, const std::string& target,
                    const std::string& authorization, const std::string& body) {
        transport::HttpExchange exchange{.method = method,
                                         .target = target,
                                         .headers = {{"Content-Type", "application/json"}},
                                         .body = body,
                                         .timeout = kTimeout};
        // The value goes out exactly as given, so the caller includes the scheme, as in "Bearer
        // abc". An empty string means no header at all.
        if (!authorization.empty()) exchange.headers.emplace_back("Authorization", authorization);
        // A kept-alive connection the server has since closed fails once: the retry
        // reconnects.
        for (int attempt = 0;; ++attempt) {
            transport::HttpAnswer answer = Exchange(exchange);
            // Just transport errors count as failures here: an answer with status 404 or 500 is
            // returned to the caller without a retry.
            if (answer.error.empty()) return HttpResult{answer.status, std::move(answer.body)};
            // Attempts are numbered 0 and 1, so the second failure is the one that throws, with
            // its own error text.
            if (attempt == 1) throw std::runtime_error(answer.error);
        }
    }

    // The order of these members matters: connection is created from loop and server, so both must
    // be declared before it. Destruction runs in reverse and drops this reference to the
    // connection before the loop goes.
    transport::HttpServer server;
    // No threads: each exchange runs on the calling thread.
    transport::IoLoop loop{0};
    std::shared_ptr<transport::HttpConnection> connection =
        transport::HttpConnection::Create(loop, server, true);
};

HttpClient::HttpClient(Endpoint endpoint) : impl_(std::make_unique<Impl>(endpoint)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header just
// declares that type.
HttpClient::~HttpClient() = default;

HttpResult HttpClient::Post(const std::string& target, const std::string& authorization,
                            const std::string& body) {
    return impl_->Send("POST", target, authorization, body);
}

HttpResult HttpClient::Get(const std::string& target, const std::string& authorization) {
    return impl_->Send("GET", target, authorization, "");
}

namespace {

// The realtime socket on the shared transport: frames split into envelopes at line feeds.
class TransportSocket final : public GameSocket {
  public:
    TransportSocket(ClientLoop& loop, const Endpoint& endpoint, const std::string& token,
                    Handlers handlers)
        : handlers_(std::make_shared<Handlers>(std::move(handlers))) {
        transport::WebSocketHandlers socketHandlers;
        // The lambdas capture the shared handlers and not this, so a late callback stays valid
        // after the TransportSocket is gone.
        socketHandlers.onMessage = [handlers = handlers_](std::string_view text) {
            // A message may carry several envelopes, one per line.
            while (handlers->Message && !text.empty()) {
                // For "a\n\nb" the handler gets "a" and then "b": the empty line is skipped and
                // the last piece needs no line feed. Envelopes are views into the message, so a
                // handler must copy what it wants to keep.
                const auto end = text.find('\n');
                const auto envelope = text.substr(0, end);
                if (!envelope.empty()) handlers->Message(envelope);
                if (end == std::string_view::npos) break;
                text.remove_prefix(end + 1);
            }
        };
        socketHandlers.onClosed = [handlers = handlers_](const transport::WebSocketEnd& end) {
            if (!handlers->Closed) return;
            // With a close frame the reason reads like "1001 going away"; without one it is the
            // transport's error text.
            handlers->Closed(end.closeFrame ? std::to_string(end.closeCode) + " " + end.closeReason
                                            : end.error);
        };
        socket_ = transport::WebSocketClient::Create(
            loop,
            transport::WebSocketOptions{
                .tls = endpoint.Tls,
                .host = endpoint.Host,
                .port = endpoint.Port,
                .serverName = endpoint.ServerName,
                .target = "/v1/socket",
                .headers = {{"Authorization", "Bearer " + token}, {"Velmora-Batch", "lines"}},
                .tlsContext = endpoint.Tls ? TlsFor(endpoint) : nullptr,
                .trustAnchorFile = endpoint.CaFile,
                .connectTimeout = kTimeout,
                .idleTimeout = std::chrono::milliseconds(0),
                .maxMessageBytes = 1 << 20,
                .maxQueuedMessages = 4096,
                .noDelay = true},
            std::move(socketHandlers));
    }

    void Connect() override {
        socket_->Connect(
            [handlers = handlers_](std::optional<transport::WebSocketFailure> failure) {
                // An empty optional means the connection succeeded, hence the negation; the error
                // text is then empty.
                if (handlers->Connected)
                    handlers->Connected(!failure, failure ? failure->message : "");
            });
    }

    void Send(std::string text) override { socket_->Send(std::move(text)); }

    void SendLater(std::chrono::microseconds delay, std::string text,
                   std::function<void()> beforeSend) override {
        // The timer holds its own reference to the client, so a delayed frame does not need the
        // TransportSocket to live on. The lambda is mutable so that text can be moved out when it
        // fires.
        socket_->After(delay, [socket = socket_, text = std::move(text),
                               beforeSend = std::move(beforeSend)]() mutable {
            // If the socket closed during the delay, the frame is dropped and beforeSend is
            // skipped too, so a caller that counts in beforeSend does not count an unsent frame.
            if (!socket->IsOpen()) return;
            if (beforeSend) beforeSend();
            socket->Send(std::move(text));
        });
    }

    void Close() override { socket_->Close(); }

  private:
    std::shared_ptr<Handlers> handlers_;
    std::shared_ptr<transport::WebSocketClient> socket_;
};

}  // namespace

std::shared_ptr<GameSocket> GameSocket::Create(ClientLoop& loop, const Endpoint& endpoint,
                                               const std::string& sessionToken, Handlers handlers) {
    return std::make_shared<TransportSocket>(loop, endpoint, sessionToken, std::move(handlers));
}

}  // namespace velmora::load
