#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/transport/client_context.hpp"

namespace velmora::transport {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpServer {
    bool tls = true;
    std::string host;
    std::string port = "443";
    // The name the certificate must carry, sent by SNI and as the Host header; empty: host.
    std::string serverName;
    // Null trusts the system store.
    std::shared_ptr<TlsClientContext> tlsContext;
    bool noDelay = false;
};

struct HttpExchange {
    std::string method = "GET";
    std::string target = "/";
    // After Host; a header given twice keeps the later value.
    HeaderList headers;
    std::string body;
    // For the whole exchange: name lookup, connection and handshake when needed, request
    // and answer.
    std::chrono::milliseconds timeout{10000};
};

// `status` is 0 and `error` says why when no answer came.
struct HttpAnswer {
    int status = 0;
    std::string body;
    HeaderList headers;
    std::string error;
};

// One HTTP/1.1 connection to one server on an IoLoop, with one exchange at a time. With
// keepAlive it stays open for the next exchange while the server agrees, and it reconnects
// when it was closed; otherwise it shuts down after each answer.
class HttpConnection {
  public:
    using Done = std::function<void(HttpAnswer answer)>;

    static std::shared_ptr<HttpConnection> Create(IoLoop& loop, HttpServer server, bool keepAlive);
    virtual ~HttpConnection() = default;

    // Never fails by throwing: the answer's error says what went wrong (a timeout is
    // "Request timed out."). `done` runs on the connection's strand.
    virtual void Send(HttpExchange exchange, Done done) = 0;
};

}  // namespace velmora::transport
