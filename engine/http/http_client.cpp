/*
 * Sends HTTP requests on an I/O loop and hands the answers to awaiting coroutines. SendAsync makes
 * a completion, Start parses the URL and sends the exchange over a new connection, and the
 * connection's callback fulfils the completion that SendAsync awaits. Failures travel as text in
 * the response's error, except cancellation, which is thrown. The TLS context is created once and
 * shared by every request of the client.
 */
#include "engine/http/http_client.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/http/url.hpp"
#include "engine/tasks/completion.hpp"
#include "engine/transport/http_connection.hpp"

namespace velmora::engine {

namespace {

// Folds only A to Z, whatever the locale: 'A' is 65 and 65 + 32 is 'a'. The four-iterator
// std::equal also makes names of different length unequal.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::string HttpResponse::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (EqualIgnoringCase(key, name)) return value;
    }
    return {};
}

// Each request has a connection of its own on the client's one I/O thread.
class HttpClient::Impl {
  public:
    explicit Impl(HttpClientOptions options)
        : options_(std::move(options)),
          tls_(transport::TlsClientContext::Create(options_.trustAnchorFile.string())) {
        // A TLS context that could not be set up, for instance from the trust anchor file, makes
        // the HttpClient constructor throw rather than each later request fail.
        if (!tls_->Failure().empty()) throw std::runtime_error(tls_->Failure());
    }

    // Completes `done` exactly once per path: at once for a URL that does not parse, otherwise
    // from the connection's callback.
    void Start(HttpRequest request, Completer<HttpResponse> done) {
        std::optional<ParsedUrl> url = ParseUrl(request.url);
        if (!url) {
            HttpResponse response;
            response.error = "Invalid URL: " + request.url;
            done.SetValue(std::move(response));
            return;
        }
        // The host serves both as the address to connect to and as the server name for TLS.
        transport::HttpServer server{.tls = url->tls,
                                     .host = url->host,
                                     .port = url->port,
                                     .serverName = url->host,
                                     .tlsContext = tls_,
                                     .noDelay = false};
        // Takes the request apart by moving; the URL was parsed into strings of its own
        // beforehand, so nothing here still points into the request.
        transport::HttpExchange exchange{.method = std::move(request.method),
                                         .target = url->target,
                                         .headers = {{"User-Agent", options_.userAgent}},
                                         .body = std::move(request.body),
                                         .timeout = request.timeout};
        for (auto& header : request.headers) exchange.headers.push_back(std::move(header));
        // The callback holds its own copy of the completer, because Start has usually returned by
        // the time the answer comes.
        transport::HttpConnection::Create(loop_, std::move(server), false)
            ->Send(std::move(exchange), [done](transport::HttpAnswer answer) {
                done.SetValue(HttpResponse{.status = answer.status,
                                           .body = std::move(answer.body),
                                           .headers = std::move(answer.headers),
                                           .error = std::move(answer.error)});
            });
    }

  private:
    HttpClientOptions options_;
    std::shared_ptr<transport::TlsClientContext> tls_;
    // Last: its destructor stops the thread before the rest goes.
    transport::IoLoop loop_{1};
};

HttpClient::HttpClient(HttpClientOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

HttpClient::~HttpClient() = default;

Task<HttpResponse> HttpClient::SendAsync(HttpRequest request, CancellationToken token) {
    Completion<HttpResponse> done;
    impl_->Start(std::move(request), done.GetCompleter());
    // Cancellation is caught first and passed on, so the caller sees OperationCanceled. Any other
    // exception from the wait becomes a response with status 0 and the message as its error.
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
