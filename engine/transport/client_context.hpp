#pragma once

#include <memory>
#include <string>

namespace velmora::transport {

// Threads that run client connections. One loop carries many connections: each connection
// runs its handlers one at a time on a strand of the loop, so the load tool spreads
// thousands over a few threads, and the game client gives each of its own one thread.
class IoLoop {
  public:
    // With no threads the loop runs only inside Run, on the caller's thread.
    explicit IoLoop(int threads = 1);
    ~IoLoop();  // stops and joins
    IoLoop(const IoLoop&) = delete;
    IoLoop& operator=(const IoLoop&) = delete;

    // Stops the threads; connections may then be released while the loop still exists, and
    // no handler of theirs runs any more.
    void Stop();
    // Runs the loop on this thread until it has nothing left to do (a loop of no threads).
    void Run();

    struct Impl;
    Impl& Internals() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

// The client side of TLS as every connection of the project sets it up: TLS 1.2 or later,
// the peer verified against the system's store or one trust anchor. Connections then check
// the certificate against the server's name (or address) and send the name by SNI.
// Connections to one server may share one context.
class TlsClientContext {
  public:
    // `trustAnchorFile`: PEM certificates to trust; empty trusts the system store.
    static std::shared_ptr<TlsClientContext> Create(const std::string& trustAnchorFile);
    ~TlsClientContext();

    // Empty when the trusted certificates loaded; otherwise why not. Connections on a
    // context that failed fail before their handshake, with this message.
    const std::string& Failure() const;

    struct Impl;
    Impl& Internals() { return *impl_; }

  private:
    explicit TlsClientContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmora::transport
