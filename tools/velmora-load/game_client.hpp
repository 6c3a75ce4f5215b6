#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/transport/client_context.hpp"

namespace velmora::load {

// Where the server is and how to reach it.
struct Endpoint {
    std::string Host = "127.0.0.1";
    int Port = 7443;
    bool Tls = true;
    std::string CaFile;                    // trust anchor (the server's certificate)
    std::string ServerName = "localhost";  // SNI and the name the certificate must carry
};

struct HttpResult {
    int Status = 0;
    std::string Body;
};

// A blocking HTTPS client on one keep-alive connection, run on the caller's thread.
// Certificates are always verified. Not thread-safe: one per thread.
class HttpClient {
  public:
    explicit HttpClient(Endpoint endpoint);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Throws std::runtime_error on a transport failure.
    HttpResult Post(const std::string& target, const std::string& authorization,
                    const std::string& body);
    HttpResult Get(const std::string& target, const std::string& authorization);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Threads running asynchronous sockets: the shared client transport's loop.
using ClientLoop = transport::IoLoop;

// One realtime socket. Callbacks of one socket never run at the same time.
class GameSocket {
  public:
    struct Handlers {
        std::function<void(bool ok, const std::string& error)> Connected;
        std::function<void(std::string_view text)> Message;  // one envelope per call
        std::function<void(const std::string& reason)> Closed;
    };

    static std::shared_ptr<GameSocket> Create(ClientLoop& loop, const Endpoint& endpoint,
                                              const std::string& sessionToken, Handlers handlers);
    virtual ~GameSocket() = default;
    virtual void Connect() = 0;
    // Thread-safe; frames go out in order.
    virtual void Send(std::string text) = 0;
    // Sends after `delay`; `beforeSend` runs on the socket's callback context just
    // before the frame is queued.
    virtual void SendLater(std::chrono::microseconds delay, std::string text,
                           std::function<void()> beforeSend) = 0;
    virtual void Close() = 0;
};

}  // namespace velmora::load
