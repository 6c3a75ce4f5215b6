/*
 * Carries one WebSocket over plain TCP or TLS on a strand of the loop. Connecting is a chain of
 * callbacks: StartConnect, a name lookup where needed, ConnectTo, Secure, Upgrade and Upgraded,
 * with FailConnect as the way out. Once open, a read loop hands messages to the handlers while
 * sends pass through queue_ in order. The read loop is also what notices the end of an open socket
 * and tells it through Ended. A session connects once; connecting again takes a new session.
 */
#include "engine/transport/websocket_client.hpp"

#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <iterator>
#include <type_traits>

#include "engine/transport/client_context_impl.hpp"

namespace velmora::transport {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Strand = asio::strand<asio::io_context::executor_type>;
using PlainLayer = beast::tcp_stream;
using TlsLayer = beast::ssl_stream<beast::tcp_stream>;

WebSocketFailure Failure(const std::string& what, const ErrorCode& error) {
    return WebSocketFailure{what + ": " + error.message()};
}

// Layer is the stream under the WebSocket: a tcp_stream, or a TLS stream of one. Every
// handler runs on the strand and holds the session, so no locks are needed and no handler
// outlives what it uses.
template <class Layer>
class Session final : public WebSocketClient, public std::enable_shared_from_this<Session<Layer>> {
  public:
    // Known at compile time, so the plain session never compiles the TLS calls, which its layer
    // does not have.
    static constexpr bool kTls = std::is_same_v<Layer, TlsLayer>;

    Session(IoLoop& loop, WebSocketOptions options, WebSocketHandlers handlers)
        : options_(std::move(options)),
          handlers_(std::move(handlers)),
          serverName_(options_.serverName.empty() ? options_.host : options_.serverName),
          strand_(asio::make_strand(loop.Internals().io)),
          resolver_(strand_),
          resolveTimer_(strand_),
          ws_(MakeStream()) {}

    // dispatch runs the work at once when the caller is already on the strand, so done may run
    // before Connect returns. The same holds for Send and Close.
    void Connect(Done done) override {
        asio::dispatch(strand_, [self = Self(), done = std::move(done)]() mutable {
            self->StartConnect(std::move(done));
        });
    }

    void Send(std::string text, Done done) override {
        asio::dispatch(
            strand_, [self = Self(), text = std::move(text), done = std::move(done)]() mutable {
                if (!self->IsOpen())
                    return Report(done, WebSocketFailure{"The socket is not connected."});
                // The message being written counts too: with a limit of 2, one in flight and one
                // waiting, a third is refused.
                if (self->queue_.size() >= self->options_.maxQueuedMessages) {
                    return Report(done, WebSocketFailure{"The socket's send queue is full."});
                }
                self->queue_.push_back({std::move(text), std::move(done)});
                // Beast forbids starting a write while another is running, so a message that lands
                // behind others only waits here for the write's completion to reach it.
                if (self->queue_.size() == 1) self->WriteNext();
            });
    }

    void Close(Done done) override {
        asio::dispatch(strand_, [self = Self(), done = std::move(done)]() mutable {
            // This also catches a second Close while the first is under way: its done runs at
            // once, without waiting for the close to finish.
            if (!self->IsOpen()) return Report(done, std::nullopt);
            self->closing_ = true;
            self->closeDone_ = std::move(done);
            // Messages accepted earlier go out ahead of the close frame, so the close starts here
            // only when none are left.
            if (self->queue_.empty()) self->StartClose();
        });
    }

    // The handler holds the timer and the session, which keeps both alive until it fires. The
    // action does not depend on the socket's state and also runs after the socket has closed.
    void After(std::chrono::microseconds delay, std::function<void()> action) override {
        auto timer = std::make_shared<asio::steady_timer>(strand_, delay);
        timer->async_wait(
            [self = Self(), timer, action = std::move(action)](const ErrorCode& error) {
                if (!error) action();
            });
    }

    // Turns false as soon as a Close is accepted, even while queued messages are still being
    // written.
    bool IsOpen() const override { return open_ && !closing_; }

  private:
    struct Outgoing {
        std::string text;
        Done done;
    };

    std::shared_ptr<Session> Self() { return this->shared_from_this(); }

    // An empty done is allowed; then nobody is told.
    static void Report(const Done& done, std::optional<WebSocketFailure> failure) {
        if (done) done(std::move(failure));
    }

    // Runs inside the constructor, where there is no done to report to. A context that failed to
    // load its certificates is therefore accepted here, and Secure reports it.
    websocket::stream<Layer> MakeStream() {
        if constexpr (kTls) {
            if (!options_.tlsContext) {
                options_.tlsContext = TlsClientContext::Create(options_.trustAnchorFile);
            }
            return websocket::stream<Layer>(strand_, options_.tlsContext->Internals().context);
        } else {
            return websocket::stream<Layer>(strand_);
        }
    }

    // The lookup, the connect with the TLS handshake, and the upgrade each get a full
    // connectTimeout: with 5 s, a slow attempt by name can take up to 15 s.
    void StartConnect(Done done) {
        if (started_) {
            return Report(done,
                          WebSocketFailure{"The socket was connected before; make a new one."});
        }
        // Not cleared on failure, so a failed attempt uses up the session too.
        started_ = true;
        connectDone_ = std::move(done);
        // A numeric address needs no resolver (whose one thread would make thousands of
        // connections wait in line).
        ErrorCode notAnAddress;
        const auto address = asio::ip::make_address(options_.host, notAnAddress);
        if (!notAnAddress) {
            const tcp::endpoint target(address, static_cast<unsigned short>(options_.port));
            return ConnectTo(std::array<tcp::endpoint, 1>{target});
        }
        // Name resolution has no timeout of its own: a timer cancels it.
        resolveTimer_.expires_after(options_.connectTimeout);
        resolveTimer_.async_wait([self = Self()](const ErrorCode& error) {
            // The cancelled lookup completes with an error, and its own handler then reports the
            // failure.
            if (!error) self->resolver_.cancel();
        });
        resolver_.async_resolve(
            options_.host, std::to_string(options_.port),
            [self = Self()](const ErrorCode& error, tcp::resolver::results_type results) {
                // The timer's handler then gets an error and leaves the resolver alone.
                self->resolveTimer_.cancel();
                if (error) {
                    return self->FailConnect(
                        Failure("Could not resolve " + self->options_.host, error));
                }
                self->ConnectTo(results);
            });
    }

    // Takes the lookup's results or an array of one numeric address. The endpoints are tried in
    // turn until one connects, all within the same deadline.
    template <class Endpoints>
    void ConnectTo(const Endpoints& endpoints) {
        auto& tcpLayer = beast::get_lowest_layer(ws_);
        // One deadline for the TCP connection and the TLS handshake.
        tcpLayer.expires_after(options_.connectTimeout);
        tcpLayer.async_connect(endpoints, [self = Self()](const ErrorCode& error,
                                                          const tcp::endpoint&) {
            if (error) {
                return self->FailConnect(Failure("Could not connect to the game server", error));
            }
            if (self->options_.noDelay) {
                // A refused option costs only latency, so the connection goes on without it.
                ErrorCode ignored;
                beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true),
                                                                       ignored);
            }
            self->Secure();
        });
    }

    // Reached in both kinds of session; the plain one goes straight on to Upgrade.
    void Secure() {
        if constexpr (kTls) {
            if (!options_.tlsContext->Failure().empty()) {
                return FailConnect(WebSocketFailure{options_.tlsContext->Failure()});
            }
            if (!PrepareTlsClient(ws_.next_layer(), serverName_)) {
                return FailConnect(WebSocketFailure{"Could not set the TLS server name."});
            }
            ws_.next_layer().async_handshake(
                ssl::stream_base::client, [self = Self()](const ErrorCode& error) {
                    if (error) {
                        return self->FailConnect(Failure("TLS handshake failed", error));
                    }
                    self->Upgrade();
                });
        } else {
            Upgrade();
        }
    }

    void Upgrade() {
        // The WebSocket stream has timeouts of its own from here on. Left running, the TCP
        // deadline would later cut off an open socket.
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeouts;
        timeouts.handshake_timeout = options_.connectTimeout;
        if (options_.idleTimeout.count() > 0) {
            timeouts.idle_timeout = options_.idleTimeout;
            // Beast pings a quiet peer at half the idle time, so with 30 s a ping goes out after
            // about 15 s, and a live peer that has nothing to say stays connected.
            timeouts.keep_alive_pings = true;
        } else {
            // With an idleTimeout of 0 no silence is too long, and no pings are sent.
            timeouts.idle_timeout = websocket::stream_base::none();
            timeouts.keep_alive_pings = false;
        }
        ws_.set_option(timeouts);
        ws_.set_option(websocket::stream_base::decorator(
            [headers = options_.headers](websocket::request_type& request) {
                for (const auto& [name, value] : headers) request.set(name, value);
            }));
        // permessage-deflate stays off (Beast's default): it holds memory per connection.
        ws_.read_message_max(options_.maxMessageBytes);
        ws_.text(!options_.binary);
        // The port is always named, even a default one, as in name:443.
        const std::string hostHeader = serverName_ + ":" + std::to_string(options_.port);
        ws_.async_handshake(response_, hostHeader, options_.target,
                            [self = Self()](const ErrorCode& error) { self->Upgraded(error); });
    }

    void Upgraded(const ErrorCode& error) {
        if (error) {
            WebSocketFailure failure = Failure("The socket upgrade failed", error);
            // The server answered with HTTP but did not switch protocols. A 401, for example,
            // gives a message ending in "(HTTP 401)", an httpStatus of 401 and the answer's body,
            // so the caller can tell a refusal from a network failure.
            if (error == websocket::error::upgrade_declined) {
                failure.message = "The game server refused the socket (HTTP " +
                                  std::to_string(response_.result_int()) + ")";
                failure.httpStatus = static_cast<int>(response_.result_int());
                failure.httpBody = response_.body();
            }
            return FailConnect(std::move(failure));
        }
        // Set before the report so that a Send made inside done is accepted. Reading starts after
        // it, so no message reaches onMessage before the connect was reported.
        open_ = true;
        Report(std::exchange(connectDone_, nullptr), std::nullopt);
        ReadNext();
    }

    // open_ stays false, so onClosed is not called: a failed connect is told through its done
    // alone. Emptying connectDone_ also releases what the callback captured.
    void FailConnect(WebSocketFailure failure) {
        Report(std::exchange(connectDone_, nullptr), std::move(failure));
    }

    void ReadNext() {
        ws_.async_read(readBuffer_, [self = Self()](const ErrorCode& error, std::size_t) {
            if (error) return self->Ended(error);
            const auto data = self->readBuffer_.cdata();
            // The view points into readBuffer_ and is valid only during the call, since the bytes
            // are consumed right after. The handler runs on the strand, so a slow one holds up
            // sending as well.
            if (self->handlers_.onMessage) {
                self->handlers_.onMessage(
                    std::string_view(static_cast<const char*>(data.data()), data.size()));
            }
            self->readBuffer_.consume(self->readBuffer_.size());
            self->ReadNext();
        });
    }

    // Needs a message in queue_. The buffer only refers to the text of the front entry; a deque
    // leaves its elements in place on push_back, so messages may be added while the write runs.
    void WriteNext() {
        writing_ = true;
        ws_.async_write(asio::buffer(queue_.front().text),
                        [self = Self()](const ErrorCode& error, std::size_t) {
                            self->writing_ = false;
                            Outgoing sent = std::move(self->queue_.front());
                            self->queue_.pop_front();
                            if (error) {
                                Report(sent.done, Failure("Sending on the socket failed", error));
                                // writing_ is already false here, so everything still queued
                                // fails. Telling onClosed is left to Ended.
                                self->FailQueued("The socket closed before the message was sent.");
                                return;
                            }
                            Report(sent.done, std::nullopt);
                            if (!self->queue_.empty()) {
                                self->WriteNext();
                            } else if (self->closing_ && self->closeDone_) {
                                self->StartClose();
                            }
                        });
    }

    // Ended may get to closeDone_ first. Whichever runs first takes the callback out, and the
    // other finds it empty, so it runs only once.
    void StartClose() {
        ws_.async_close(websocket::close_code::normal, [self = Self()](const ErrorCode&) {
            // The read loop reports the end; the close itself is done either way.
            Report(std::exchange(self->closeDone_, nullptr), std::nullopt);
        });
    }

    // The message being written stays queued until its write completes: the write reads it.
    void FailQueued(const std::string& why) {
        // The entries leave queue_ before any done runs, because a done may call Send and change
        // the queue during the walk.
        std::deque<Outgoing> failed;
        // With three entries and the first being written, the last two fail now and the first is
        // reported by its own write.
        const auto firstUnsent = queue_.begin() + (writing_ ? 1 : 0);
        std::move(firstUnsent, queue_.end(), std::back_inserter(failed));
        queue_.erase(firstUnsent, queue_.end());
        for (Outgoing& pending : failed) Report(pending.done, WebSocketFailure{why});
    }

    void Ended(const ErrorCode& error) {
        if (!open_) return;
        // Cleared before the callbacks, so a Send made from one of them is refused instead of
        // queued on a dead socket.
        open_ = false;
        WebSocketEnd end;
        if (error == websocket::error::closed) {
            end.closeFrame = true;
            end.closeCode = ws_.reason().code;
            end.closeReason = std::string(ws_.reason().reason.c_str());
        } else {
            end.error = error.message();
        }
        FailQueued("The socket closed before the message was sent.");
        Report(std::exchange(closeDone_, nullptr), std::nullopt);
        // Last on purpose: by now the waiting sends and a pending Close have had their answers.
        if (handlers_.onClosed) handlers_.onClosed(end);
    }

    // serverName_ reads options_, and MakeStream reads options_ and strand_ to build ws_, so all
    // of these must stay declared before ws_.
    WebSocketOptions options_;
    WebSocketHandlers handlers_;
    std::string serverName_;
    Strand strand_;
    tcp::resolver resolver_;
    asio::steady_timer resolveTimer_;
    websocket::stream<Layer> ws_;

    beast::flat_buffer readBuffer_;
    // A member because the handshake fills it in after Upgrade has returned, and Upgraded reads a
    // refusal from it.
    websocket::response_type response_;
    std::deque<Outgoing> queue_;
    Done connectDone_;
    // One slot is enough, since a further Close is answered at once.
    Done closeDone_;
    bool started_ = false;
    // While true, the front of queue_ is in use by the write and must not be erased.
    bool writing_ = false;
    bool open_ = false;
    // Not cleared again, so no Send is accepted after a Close.
    bool closing_ = false;
};

}  // namespace

// options.tls picks the layer at run time; from then on the session's type carries the choice.
std::shared_ptr<WebSocketClient> WebSocketClient::Create(IoLoop& loop, WebSocketOptions options,
                                                         WebSocketHandlers handlers) {
    if (options.tls) {
        return std::make_shared<Session<TlsLayer>>(loop, std::move(options), std::move(handlers));
    }
    return std::make_shared<Session<PlainLayer>>(loop, std::move(options), std::move(handlers));
}

}  // namespace velmora::transport
