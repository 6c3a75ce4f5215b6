/*
 * Runs one client WebSocket on an io_context served by a single thread. The public operations post
 * their work there, where connecting goes through name lookup, TCP connect, the layer's handshake
 * and the HTTP upgrade, each step starting the next from its completion. Once the socket is open,
 * a read loop delivers messages and reports the end, while a chain of writes drains the send queue
 * in order. The flags started_, open_ and closing_ decide what an operation may still do, so
 * Connect has to succeed before Send is accepted.
 */
#pragma once

// Asio/Beast implementation of WebSocketConnection, shared by the TLS and the plain
// translation units. Include only from those two.

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <thread>
#include <utility>

#include "networking/client/websocket_connection.hpp"

namespace velmora::networking::websocket_detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

inline WebSocketFailure Failure(std::string what, const ErrorCode& error) {
    return WebSocketFailure{what + ": " + error.message()};
}

// Layer is the stream under the WebSocket: beast::tcp_stream, or an ssl_stream of one.
// Traits, made from the options, emplaces the stream and runs the layer's own handshake.
// Everything after construction runs on the single I/O thread, so no locks are needed.
// Handlers capture `this`: the destructor stops the io_context and joins its thread
// before any member goes away, so a handler never outlives the object.
template <class Layer, class Traits>
class WebSocketSession final : public WebSocketConnection {
  public:
    WebSocketSession(WebSocketOptions options, WebSocketHandlers handlers)
        : options_(std::move(options)),
          handlers_(std::move(handlers)),
          work_(asio::make_work_guard(io_)),
          resolver_(io_),
          traits_(options_) {
        traits_.Emplace(ws_, io_);
        // The thread starts last, when the stream exists and the members are initialised, since
        // its handlers use them. The work guard keeps run() from returning while nothing is
        // pending.
        thread_ = std::thread([this] { io_.run(); });
    }

    ~WebSocketSession() override {
        work_.reset();
        // Stopping abandons handlers that have not run yet, so completions of unfinished
        // operations are dropped without a call. The join waits for a running handler, so the
        // object must not be destroyed from one of its own callbacks.
        io_.stop();
        if (thread_.joinable()) thread_.join();
    }

    void Connect(Done done) override {
        asio::post(io_,
                   [this, done = std::move(done)]() mutable { StartConnect(std::move(done)); });
    }

    void Send(std::string text, Done done) override {
        asio::post(io_, [this, text = std::move(text), done = std::move(done)]() mutable {
            // From Close onwards new messages are refused, while those already queued are still
            // written.
            if (!open_ || closing_) {
                done(WebSocketFailure{"The socket is not connected."});
                return;
            }
            // The message being written still counts, as it stays queued until its write
            // completes: with a limit of 256, the 257th is refused while the first is on its way.
            if (queue_.size() >= options_.maxQueuedMessages) {
                done(WebSocketFailure{"The socket's send queue is full."});
                return;
            }
            queue_.push_back({std::move(text), std::move(done)});
            // A size of 1 means that no write is under way, so this message starts one. Otherwise
            // the running chain reaches it, because the stream allows one write at a time.
            if (queue_.size() == 1) WriteNext();
        });
    }

    void Close(Done done) override {
        asio::post(io_, [this, done = std::move(done)]() mutable {
            // Not open or already closing counts as success at once, so a second call does not
            // wait for the first one's handshake.
            if (!open_ || closing_) {
                done(std::nullopt);
                return;
            }
            closing_ = true;
            closeDone_ = std::move(done);
            // With messages still queued, the last write starts the close instead.
            if (queue_.empty()) StartClose();
        });
    }

    void After(std::chrono::milliseconds delay, std::function<void()> action) override {
        asio::post(io_, [this, delay, action = std::move(action)]() mutable {
            // The handler holds the timer, because destroying a timer cancels its wait.
            auto timer = std::make_shared<asio::steady_timer>(io_, delay);
            timer->async_wait([timer, action = std::move(action)](const ErrorCode& error) {
                if (!error) action();
            });
        });
    }

  private:
    struct Outgoing {
        std::string text;
        Done done;
    };

    void StartConnect(Done done) {
        if (started_) {
            done(WebSocketFailure{"The socket was connected before; make a new one."});
            return;
        }
        // Never reset, so a failed attempt also uses up the object.
        started_ = true;
        connectDone_ = std::move(done);
        resolver_.async_resolve(
            options_.host, std::to_string(options_.port),
            [this](const ErrorCode& error, tcp::resolver::results_type results) {
                if (error) return FailConnect(Failure("Could not resolve " + options_.host, error));
                auto& tcpLayer = beast::get_lowest_layer(*ws_);
                // This deadline keeps running through the layer's handshake, until Upgrade lifts
                // it.
                tcpLayer.expires_after(options_.connectTimeout);
                tcpLayer.async_connect(
                    results, [this](const ErrorCode& connectError, const tcp::endpoint&) {
                        if (connectError) {
                            return FailConnect(
                                Failure("Could not connect to the game server", connectError));
                        }
                        traits_.Handshake(*ws_, options_,
                                          [this](std::optional<WebSocketFailure> failure) {
                                              if (failure) return FailConnect(std::move(*failure));
                                              Upgrade();
                                          });
                    });
            });
    }

    void Upgrade() {
        // From here the WebSocket stream's own timeouts apply; the earlier TCP deadline would
        // otherwise cut off an open connection.
        beast::get_lowest_layer(*ws_).expires_never();
        websocket::stream_base::timeout timeouts;
        timeouts.handshake_timeout = options_.connectTimeout;
        timeouts.idle_timeout = options_.idleTimeout;
        timeouts.keep_alive_pings = true;
        ws_->set_option(timeouts);
        ws_->set_option(websocket::stream_base::decorator(
            [headers = options_.headers](websocket::request_type& request) {
                // set replaces a field of the same name, so of two entries with one name the last
                // is sent.
                for (const auto& [name, value] : headers) request.set(name, value);
            }));
        ws_->read_message_max(options_.maxMessageBytes);
        ws_->text(true);
        const std::string hostHeader = options_.host + ":" + std::to_string(options_.port);
        ws_->async_handshake(
            response_, hostHeader, options_.target, [this](const ErrorCode& error) {
                if (error) {
                    WebSocketFailure failure = Failure("The socket upgrade failed", error);
                    // Only a declined upgrade leaves an HTTP answer to report; other errors keep
                    // status 0.
                    if (error == websocket::error::upgrade_declined) {
                        failure.message = "The game server refused the socket (HTTP " +
                                          std::to_string(response_.result_int()) + ")";
                        failure.httpStatus = static_cast<int>(response_.result_int());
                        failure.httpBody = response_.body();
                    }
                    return FailConnect(std::move(failure));
                }
                open_ = true;
                auto done = std::exchange(connectDone_, nullptr);
                done(std::nullopt);
                // Reading starts after the completion has run, so no message can reach onMessage
                // before Connect is reported done.
                ReadNext();
            });
    }

    void FailConnect(WebSocketFailure failure) {
        auto done = std::exchange(connectDone_, nullptr);
        if (done) done(std::move(failure));
    }

    // Beast handles pings and close frames within a read, so a new read follows each message, even
    // when the caller expects none.
    void ReadNext() {
        ws_->async_read(readBuffer_, [this](const ErrorCode& error, std::size_t) {
            if (error) return Ended(error);
            std::string text = beast::buffers_to_string(readBuffer_.data());
            // async_read appends to the buffer, so what was delivered has to go before the next
            // read.
            readBuffer_.consume(readBuffer_.size());
            if (handlers_.onMessage) handlers_.onMessage(std::move(text));
            ReadNext();
        });
    }

    void WriteNext() {
        ws_->async_write(asio::buffer(queue_.front().text),
                         [this](const ErrorCode& error, std::size_t) {
                             Outgoing sent = std::move(queue_.front());
                             queue_.pop_front();
                             if (error) {
                                 sent.done(Failure("Sending on the socket failed", error));
                                 FailQueued("The socket closed before the message was sent.");
                                 return;
                             }
                             sent.done(std::nullopt);
                             if (!queue_.empty()) {
                                 WriteNext();
                             } else if (closing_ && closeDone_) {
                                 StartClose();
                             }
                         });
    }

    void StartClose() {
        ws_->async_close(websocket::close_code::normal, [this](const ErrorCode&) {
            // The read loop reports the end; the close itself is done either way.
            if (auto done = std::exchange(closeDone_, nullptr)) done(std::nullopt);
        });
    }

    void FailQueued(const std::string& why) {
        while (!queue_.empty()) {
            Outgoing pending = std::move(queue_.front());
            queue_.pop_front();
            pending.done(WebSocketFailure{why});
        }
    }

    void Ended(const ErrorCode& error) {
        if (!open_) return;
        open_ = false;
        std::string reason;
        if (error == websocket::error::closed) {
            const auto& close = ws_->reason();
            // These are the code and reason of the received close frame; the code is used only
            // when the reason is empty.
            reason = close.reason.empty()
                         ? "closed by the server (code " + std::to_string(close.code) + ")"
                         : std::string(close.reason.c_str());
        } else {
            reason = error.message();
        }
        FailQueued("The socket closed before the message was sent.");
        // The handler in StartClose may have taken the completion already. The exchange empties
        // the member, so whichever comes first calls it, and only once.
        if (auto done = std::exchange(closeDone_, nullptr)) done(std::nullopt);
        if (handlers_.onClosed) handlers_.onClosed(std::move(reason));
    }

    WebSocketOptions options_;
    WebSocketHandlers handlers_;
    // Declared before the guard, resolver and stream that use it, so it is destroyed after them.
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    tcp::resolver resolver_;
    Traits traits_;
    std::optional<websocket::stream<Layer>> ws_;
    std::thread thread_;

    beast::flat_buffer readBuffer_;
    websocket::response_type response_;
    std::deque<Outgoing> queue_;
    Done connectDone_;
    Done closeDone_;
    bool started_ = false;
    bool open_ = false;
    bool closing_ = false;
};

}  // namespace velmora::networking::websocket_detail
