// clang-format off
#include <utility>
// clang-format on
#include "server/net/net_server.hpp"

#include <spdlog/spdlog.h>
#include <sys/socket.h>

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cerrno>
#include <csignal>
#include <deque>
#include <list>

#include "server/net/http_request_head.hpp"
#include "server/net/tls_socket.hpp"

namespace velmora::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

constexpr std::size_t kMessageLimit = 64 * 1024;
// Bounds a joined message, not a single frame. A batch of 40000 bytes does not take a frame of
// 30000, since 70000 is over 61440; the frame starts the next message.
constexpr std::size_t kBatchLimit = 60 * 1024;
// Covers a whole request, from the start of the wait for it, and is started afresh for the writing
// of the answer.
constexpr auto kHttpIdle = std::chrono::seconds(30);
constexpr auto kHandshakeTimeout = std::chrono::seconds(10);
constexpr std::string_view kSocketPath = "/v1/socket";
constexpr std::string_view kVoicePath = "/v1/voice";
constexpr std::string_view kBatchHeader = "Velmora-Batch";

// A socket holding frames that may wait (ClientLink::SendSoon).
class SoonFlushable {
  public:
    virtual ~SoonFlushable() = default;
    virtual void FlushSoon() = 0;
};

// One timer for all sockets with waiting frames: armed when the first one waits, it writes
// them all out kSoonDelay later. Per-socket timers would cost a timer event per frame.
class SoonFlushes {
  public:
    explicit SoonFlushes(asio::io_context& io) : timer_(io) {}

    // The list holds a shared pointer, so a socket with waiting frames stays alive until its
    // flush.
    void Add(std::shared_ptr<SoonFlushable> socket) {
        waiting_.push_back(std::move(socket));
        // A longer list means the timer is already running for an earlier socket. The later ones
        // join that flush and so wait less than kSoonDelay.
        if (waiting_.size() > 1) return;
        timer_.expires_after(ClientLink::kSoonDelay);
        // The handler keeps this, so the object must stay in place once a socket has been added.
        // It is moved into Shared before any connection is accepted.
        timer_.async_wait([this](beast::error_code ec) {
            if (ec) return;
            // The swap empties waiting_ before the flushes run, so an Add made during them starts
            // a new round with its own timer and does not disturb the loop. The two vectors also
            // hand their capacity back and forth.
            due_.swap(waiting_);
            for (const auto& socket : due_) socket->FlushSoon();
            due_.clear();
        });
    }
    void Cancel() { timer_.cancel(); }

  private:
    asio::steady_timer timer_;
    std::vector<std::shared_ptr<SoonFlushable>> waiting_;
    std::vector<std::shared_ptr<SoonFlushable>> due_;
};

// Where a socket's frames go: the realtime hub (text) or a voice room (binary).
struct SocketRoute {
    // Called once the handshake is complete. The id it returns is the one passed to Message and
    // Closed for this socket.
    std::function<std::uint64_t(ClientLink&)> Opened;
    // Points at a callback inside Shared, so Shared has to outlive the socket. The same goes for
    // Closed.
    const std::function<void(std::uint64_t, std::string_view)>* Message = nullptr;
    const std::function<void(std::uint64_t)>* Closed = nullptr;
    // Chooses binary or text messages, and rules out batching.
    bool Binary = false;
    std::string Who;  // for the log
};

// What all connections of one listening address have in common. Sessions keep a reference to it,
// so it is owned by the server, behind a pointer that gives it a fixed address.
struct Shared {
    const ServerConfig& Config;
    NetServer::Callbacks Callbacks;
    SoonFlushes Soon;
    NetFigures* Figures = nullptr;  // none on the operators' address
};

// One realtime socket. Writes are queued (bounded); reads run one at a time.
template <class Stream>
class WebSocketSession final : public ClientLink,
                               public SoonFlushable,
                               public std::enable_shared_from_this<WebSocketSession<Stream>> {
  public:
    WebSocketSession(Shared& shared, Stream&& stream, SocketRoute route, bool batches)
        : shared_(shared), ws_(std::move(stream)), route_(std::move(route)), batches_(batches) {}

    void Start(http::request<http::string_body> request) {
        // Ten seconds for the handshake and sixty without traffic. The last value turns on Beast's
        // own pings, so a quiet peer that still answers them is kept while one that has gone is
        // dropped.
        websocket::stream_base::timeout timeout{kHandshakeTimeout, std::chrono::seconds(60), true};
        ws_.set_option(timeout);
        ws_.read_message_max(kMessageLimit);
        // Each message leaves as one WebSocket frame, however long it is.
        ws_.auto_fragment(false);
        ws_.text(!route_.Binary);
        ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
            response.set(http::field::server, "velmora-server");
        }));
        // The handler holds a shared pointer to the session, as do those of the reads, writes and
        // closes below. The session is destroyed when no operation, and no entry in the list of
        // waiting sockets, refers to it any more.
        ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
            self->OnAccept(ec);
        });
    }

    void Send(std::shared_ptr<const std::string> frame) override {
        // Nothing to start when a write is running, since OnWrite goes on with the queue, or when
        // a flush is already posted.
        if (!Queue(std::move(frame)) || writing_ || flushScheduled_) return;
        // Start writing once the current handler is done, so that everything it
        // queues for this socket (an applied move and the turn change) can go as one.
        flushScheduled_ = true;
        asio::post(ws_.get_executor(), [self = this->shared_from_this()] {
            self->flushScheduled_ = false;
            self->WriteIfIdle();
        });
    }

    void SendSoon(std::shared_ptr<const std::string> frame) override {
        // The frame needs no timer when something else will carry it: a running write, a posted
        // flush or an earlier entry in the list. If Send is called in the meantime, its flush
        // takes this frame along, in queue order, and the later FlushSoon may find nothing to do.
        if (!Queue(std::move(frame)) || writing_ || flushScheduled_ || soonListed_) return;
        soonListed_ = true;
        shared_.Soon.Add(this->shared_from_this());
    }

    void FlushSoon() override {
        soonListed_ = false;
        WriteIfIdle();
    }

    void Close(int code, const std::string& reason) override {
        if (closing_) return;
        closing_ = true;
        // Drops only the frames not yet started. The one being written is held by single_ or
        // batch_, so its bytes stay valid, and the close then waits in pendingClose_ for OnWrite.
        queue_.clear();
        if (!writing_)
            CloseNow(code, reason);
        else
            pendingClose_ =
                websocket::close_reason(static_cast<websocket::close_code>(code), reason);
    }

    void CloseAfterQueued(int code, const std::string& reason) override {
        // The first close wins: its code and reason are kept, and later calls to either close
        // method do nothing.
        if (closing_) return;
        closing_ = true;
        pendingClose_ = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
        if (writing_) return;
        if (queue_.empty()) return CloseNow(code, reason);
        // Called directly because WriteIfIdle refuses to write once closing_ is set. A flush
        // posted earlier finds that flag and does nothing.
        WriteNext();
    }

  private:
    // False when the frame is not taken (closing, or the socket is too slow and now closes).
    bool Queue(std::shared_ptr<const std::string> frame) {
        if (closing_) return false;
        // The limit counts waiting frames, not bytes, and leaves out what is being written.
        // Reaching it drops the backlog through Close, so a peer that stops reading cannot make
        // the queue grow without end.
        if (queue_.size() >= static_cast<std::size_t>(shared_.Config.WriteQueueLimit)) {
            spdlog::warn("event=socket_slow user={}", route_.Who);
            Close(1008, "too slow");
            return false;
        }
        queue_.push_back(std::move(frame));
        return true;
    }

    void OnAccept(beast::error_code ec) {
        // After a failed handshake Opened has not been called and nothing is counted, so there is
        // nothing to undo. The session goes away with this handler.
        if (ec) return;
        // The hub gets a reference to this object, not ownership. It is told through Closed, by
        // way of Finish, when the socket is done.
        sessionId_ = route_.Opened(*this);
        opened_ = true;
        ++OpenSockets();
        Read();
    }

    // Figures is null on the operators' address, but no socket gets this far there: its
    // AuthorizeSocket refuses everyone and its AdmitVoice is not set.
    std::int64_t& OpenSockets() {
        return std::is_same_v<Stream, TlsSocket> ? shared_.Figures->TlsSockets
                                                 : shared_.Figures->PlainSockets;
    }

    void Read() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](
                                    beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec) {
            if (ec == websocket::error::message_too_big) {
                spdlog::warn("event=socket_message_too_big user={}", route_.Who);
            }
            // The read loop is the one place that ends an open session. Failed writes and closes
            // leave it to the read that is still pending.
            Finish();
            return;
        }
        // Messages that arrive after a close was asked for are read but not delivered. Reading
        // goes on so that the end of the connection is still noticed.
        if (!closing_) {
            // The view points into buffer_ and is gone after the consume below, so a receiver that
            // needs the text later must copy it.
            const auto data = buffer_.cdata();
            (*route_.Message)(sessionId_,
                              std::string_view(static_cast<const char*>(data.data()), data.size()));
        }
        buffer_.consume(buffer_.size());
        // Started after the callback has returned, so messages of one socket are handled singly
        // and in order.
        Read();
    }

    void WriteIfIdle() {
        // A posted flush does the writing itself, a little later and with more frames. While
        // closing, the remaining writes are driven by CloseAfterQueued and OnWrite.
        if (!writing_ && !flushScheduled_ && !queue_.empty() && !closing_) WriteNext();
    }

    // For a client that asked for batches, everything queued goes out as one
    // message, envelopes separated by line feeds: one write per burst. A lone frame
    // is written from its shared copy.
    void WriteNext() {
        // Callers make sure that the queue is not empty and that no write is running: front() is
        // taken unchecked, and both buffers reset here would otherwise still be in use.
        batch_.clear();
        single_.reset();
        if (!batches_ || queue_.size() == 1) {
            single_ = std::move(queue_.front());
            queue_.pop_front();
        }
        // The first frame is taken whatever its size, so an oversized one goes out alone instead
        // of blocking the queue. The strict comparison leaves room for the line feed: with it, a
        // joined message is at most 61440 bytes.
        while (!single_ && !queue_.empty() &&
               (batch_.empty() || batch_.size() + queue_.front()->size() < kBatchLimit)) {
            if (!batch_.empty()) batch_ += '\n';
            batch_ += *queue_.front();
            queue_.pop_front();
        }
        // Set before the write starts; from here until OnWrite, new frames only join the queue.
        // The buffers are members because Asio reads them until the write completes.
        writing_ = true;
        ws_.async_write(single_ ? asio::buffer(*single_) : asio::buffer(std::as_const(batch_)),
                        [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                            self->OnWrite(ec);
                        });
    }

    void OnWrite(beast::error_code ec) {
        writing_ = false;
        // The connection is of no further use, so the queue is dropped and no close frame is
        // tried. The bookkeeping is left to the pending read.
        if (ec) {
            queue_.clear();
            return;
        }
        // The queue comes before the pending close; this is what lets the last frames of
        // CloseAfterQueued go out first. After Close the queue is empty and the close follows at
        // once.
        if (!queue_.empty()) return WriteNext();
        if (pendingClose_) {
            const auto reason = *pendingClose_;
            pendingClose_.reset();
            CloseNow(reason.code, std::string(reason.reason.c_str()));
        }
    }

    void CloseNow(int code, const std::string& reason) {
        ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason),
                        [self = this->shared_from_this()](beast::error_code) {});
    }

    void Finish() {
        // Makes sure that Closed is called once, and only for a socket for which Opened was
        // called.
        if (!opened_) return;
        opened_ = false;
        --OpenSockets();
        (*route_.Closed)(sessionId_);
    }

    Shared& shared_;
    websocket::stream<Stream> ws_;
    SocketRoute route_;
    beast::flat_buffer buffer_;
    // Holds shared pointers, so a frame sent to many sockets exists once in memory.
    std::deque<std::shared_ptr<const std::string>> queue_;
    std::string batch_;
    std::shared_ptr<const std::string> single_;
    bool batches_;
    // True from the posting of a flush until it runs, so a burst of Send calls posts one flush.
    bool flushScheduled_ = false;
    bool soonListed_ = false;
    // A close that waits for the running write, or for the queue as well.
    std::optional<websocket::close_reason> pendingClose_;
    std::uint64_t sessionId_ = 0;
    bool opened_ = false;
    bool writing_ = false;
    // Set by the first close and not reset: no frame is accepted after it.
    bool closing_ = false;
};

// Closes the owner's socket when `timeout` passes first; a later call re-arms it, a
// cancel disarms it, and an owner that is gone is left alone.
template <class Owner>
void ArmDeadline(asio::steady_timer& timer, std::chrono::seconds timeout,
                 std::weak_ptr<Owner> owner) {
    // Setting a new expiry cancels the wait before it, whose handler then gets an error and
    // returns. That is why one timer can be armed again and again.
    timer.expires_after(timeout);
    timer.async_wait([owner = std::move(owner)](beast::error_code ec) {
        if (ec) return;
        if (auto self = owner.lock()) {
            beast::error_code ignored;
            // Closing the socket makes the pending operation fail, and its handler then gives up
            // the last hold on the session. The timer has only a weak pointer, so it does not
            // prolong a session's life.
            self->Lowest().close(ignored);
        }
    });
}

// A request the parser refused for its form (request line, header line, Content-Length),
// as opposed to a connection that failed or ended before the request was whole.
bool IsMalformed(const beast::error_code& ec) {
    // Any parser error leads to the same category object, which tells refusals by the parser from
    // errors of the network or of TLS.
    static const auto& parserErrors = beast::error_code(http::error::bad_version).category();
    return ec && ec.category() == parserErrors && ec != http::error::end_of_stream &&
           ec != http::error::partial_message && ec != http::error::need_more &&
           ec != http::error::need_buffer && ec != http::error::short_read;
}

// HTTP/1.1 on a plain or TLS stream: one request at a time, keep-alive, and the
// upgrade to the realtime socket. A deadline closes a connection that stays silent.
template <class Derived>
class HttpSession {
  public:
    HttpSession(Shared& shared, asio::io_context::executor_type executor)
        : shared_(shared), deadline_(executor) {}

  protected:
    // The derived class supplies the stream, its lowest socket, the release of the stream and the
    // shutdown, so that plain and TLS connections share this code without virtual calls.
    Derived& Self() { return static_cast<Derived&>(*this); }

    void Arm(std::chrono::seconds timeout) {
        ArmDeadline(deadline_, timeout, Self().weak_from_this());
    }

    void ReadRequest() {
        // A Beast parser reads one message, so each request gets a new one. buffer_ is kept,
        // because it may already hold the first bytes of the next request.
        LimitRequest(parser_.emplace());
        // The deadline goes on running while the request is being handled; Write sets it anew.
        Arm(kHttpIdle);
        http::async_read(Self().Stream(), buffer_, *parser_,
                         [self = Self().shared_from_this()](beast::error_code ec, std::size_t) {
                             self->OnRequest(ec);
                         });
    }

    void OnRequest(beast::error_code ec) {
        // The peer closed between two requests, which is the normal end of a kept connection.
        if (ec == http::error::end_of_stream) return Self().Shutdown();
        // These refusals end the connection: the rest of the request is unread, so the start of a
        // next one could not be found.
        if (ec == http::error::body_limit) {
            return Answer(413, "payload_too_large", "The body is larger than 64 KiB.", false);
        }
        if (ec == http::error::header_limit) {
            return Answer(431, "header_too_large", "The request header is too large.", false);
        }
        if (IsMalformed(ec)) {
            return Answer(400, "bad_request", "The request is not well-formed HTTP/1.1.", false);
        }
        // The connection failed or timed out, so no one is left to answer. The session ends as
        // this handler releases it.
        if (ec) return;
        auto request = parser_->release();
        if (websocket::is_upgrade(request)) return Upgrade(std::move(request));
        const bool keepAlive = request.keep_alive();
        const bool head = request.method() == http::verb::head;
        HttpRequest call{std::string(request.method_string()),
                         std::string(request.target()),
                         std::string(request[http::field::authorization]),
                         std::move(request.body()),
                         std::string(request[http::field::range]),
                         std::string(request[http::field::if_range]),
                         std::string(request[http::field::if_none_match])};
        // The answer may come after this method has returned. The Respond function holds the
        // session until then, and carries the two facts Write needs, since the request itself is
        // gone.
        shared_.Callbacks.Http(std::move(call),
                               [self = Self().shared_from_this(), keepAlive, head](HttpResponse r) {
                                   self->Write(std::move(r), keepAlive, head);
                               });
    }

    void Upgrade(http::request<http::string_body> request) {
        const std::string_view target(request.target().data(), request.target().size());
        // The query is left out of the comparison: "/v1/socket?a=1" is compared as "/v1/socket".
        // Without a question mark, the whole target is the path.
        const std::string_view path = target.substr(0, target.find('?'));
        const auto header = request[http::field::authorization];
        // Views the request's header, which lives until the request is moved into Start at the
        // end.
        const std::string_view authorization(header.data(), header.size());
        SocketRoute route;
        if (path == kSocketPath) {
            auto user = shared_.Callbacks.AuthorizeSocket(authorization);
            if (!user) return Answer(401, "unauthorized", "Invalid or expired session.", false);
            // The claims are copied into the route because they are needed again when the
            // handshake is over, long after this method has returned.
            route = SocketRoute{[&shared = shared_, user = *user](ClientLink& link) {
                                    return shared.Callbacks.SocketOpened(link, user);
                                },
                                &shared_.Callbacks.SocketMessage, &shared_.Callbacks.SocketClosed,
                                false, user->UserId};
        } else if (path == kVoicePath && shared_.Callbacks.AdmitVoice) {
            // What comes back on success is the Opened function itself, already tied to the room
            // that the token admits to.
            auto opener = shared_.Callbacks.AdmitVoice(authorization);
            if (!opener)
                return Answer(401, "unauthorized", "Invalid or expired room token.", false);
            route = SocketRoute{std::move(opener), &shared_.Callbacks.VoiceMessage,
                                &shared_.Callbacks.VoiceClosed, true, "voice"};
        } else {
            // The voice path ends here too when the server was given no AdmitVoice.
            return Answer(404, "not_found", "Unknown path.", false);
        }
        // Clients ask for batches with the header value "lines". Binary messages are left out
        // because their data may contain the line feed that separates envelopes.
        const bool batches =
            !route.Binary &&
            request[beast::string_view(kBatchHeader.data(), kBatchHeader.size())] == "lines";
        // From here on the WebSocket's own timeouts apply. The stream moves to the new session,
        // and this one ends when its last handler returns.
        deadline_.cancel();
        std::make_shared<WebSocketSession<typename Derived::StreamType>>(
            shared_, Self().ReleaseStream(), std::move(route), batches)
            ->Start(std::move(request));
    }

    // code and message go into the JSON as they are, without escaping, so they must be plain
    // literals with no quotes or backslashes.
    void Answer(int status, const char* code, const char* message, bool keepAlive) {
        // The method is known only when the whole header was read. After an error before that, the
        // answer is written with its body.
        const bool head =
            parser_ && parser_->is_header_done() && parser_->get().method() == http::verb::head;
        Write(HttpResponse{status, std::string("{\"error\":{\"code\":\"") + code +
                                       "\",\"message\":\"" + message + "\"}}"},
              keepAlive, head);
    }

    // An answer and its serializer, alive until the write completes.
    struct Outgoing {
        // The serializer refers to this message, so the message is declared first and the pair is
        // created in place by make_shared and not moved.
        http::response<http::string_body> Message;
        http::response_serializer<http::string_body> Serializer{Message};
    };

    // The answer to a HEAD request is the GET's status and headers, Content-Length included,
    // and no body: a body would be read as the start of the next answer on the connection.
    void Write(HttpResponse answer, bool keepAlive, bool head) {
        // The operators' address has no figures, so its answers are not counted.
        if (shared_.Figures) shared_.Figures->CountAnswer(answer.Status);
        auto out = std::make_shared<Outgoing>();
        http::response<http::string_body>& response = out->Message;
        response.version(11);
        response.result(static_cast<http::status>(answer.Status));
        response.set(http::field::server, "velmora-server");
        response.set(http::field::content_type, answer.ContentType);
        for (const auto& [name, value] : answer.Headers) response.set(name, value);
        response.keep_alive(keepAlive);
        response.body() = std::move(answer.Body);
        // Derives Content-Length from the body, so it has to come after the body is set.
        response.prepare_payload();
        // The client has this long to take the whole answer; a slow reader is cut off, not waited
        // for.
        Arm(kHttpIdle);
        // Holding out here keeps the message and its serializer alive during the write. The next
        // request is read only after it, so answers leave in the order of the requests.
        auto done = [self = Self().shared_from_this(), out](beast::error_code ec, std::size_t) {
            if (ec) return;
            if (!out->Message.keep_alive()) return self->Shutdown();
            self->ReadRequest();
        };
        if (head)
            return http::async_write_header(Self().Stream(), out->Serializer, std::move(done));
        http::async_write(Self().Stream(), out->Serializer, std::move(done));
    }

    Shared& shared_;
    asio::steady_timer deadline_;
    beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
};

class PlainHttpSession final : public HttpSession<PlainHttpSession>,
                               public std::enable_shared_from_this<PlainHttpSession> {
  public:
    using StreamType = ServerSocket;
    // The base is initialised before socket_, so the executor is read while the socket has not
    // been moved yet.
    PlainHttpSession(Shared& shared, ServerSocket&& socket)
        : HttpSession(shared, socket.get_executor()), socket_(std::move(socket)) {}

    void Start() { ReadRequest(); }
    ServerSocket& Stream() { return socket_; }
    ServerSocket& Lowest() { return socket_; }
    ServerSocket ReleaseStream() { return std::move(socket_); }
    // Closes the sending side alone, so the peer can still read the end of the answer.
    void Shutdown() {
        deadline_.cancel();
        beast::error_code ec;
        socket_.shutdown(tcp::socket::shutdown_send, ec);
    }

  private:
    friend class HttpSession<PlainHttpSession>;
    ServerSocket socket_;
};

class TlsHttpSession final : public HttpSession<TlsHttpSession>,
                             public std::enable_shared_from_this<TlsHttpSession> {
  public:
    using StreamType = TlsSocket;
    TlsHttpSession(Shared& shared, ServerSocket&& socket, ssl::context& context)
        : HttpSession(shared, socket.get_executor()),
          stream_(std::move(socket), context.native_handle()) {}

    void Start() {
        // The handshake has its own, shorter deadline; ReadRequest replaces it with the idle one.
        // If the handshake fails, the session is simply released.
        Arm(kHandshakeTimeout);
        stream_.AsyncHandshake([self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (!ec) self->ReadRequest();
        });
    }
    TlsSocket& Stream() { return stream_; }
    ServerSocket& Lowest() { return stream_.Socket(); }
    TlsSocket ReleaseStream() { return std::move(stream_); }
    void Shutdown() {
        deadline_.cancel();
        stream_.Shutdown();
    }

  private:
    friend class HttpSession<TlsHttpSession>;
    TlsSocket stream_;
};

// Peeks at the first byte without taking it: a TLS record starts with 22 (handshake);
// anything else is plain HTTP, taken only where that is allowed.
class DetectSession final : public std::enable_shared_from_this<DetectSession> {
  public:
    DetectSession(Shared& shared, ServerSocket&& socket, ssl::context& context)
        : shared_(shared),
          socket_(std::move(socket)),
          context_(context),
          deadline_(socket_.get_executor()) {}

    ServerSocket& Lowest() { return socket_; }

    void Start() {
        // Armed once for all the waits together, so repeated wake-ups without data do not extend
        // the ten seconds.
        ArmDeadline(deadline_, kHandshakeTimeout, weak_from_this());
        WaitReadable();
    }

  private:
    static constexpr unsigned char kTlsHandshakeRecord = 22;

    void WaitReadable() {
        socket_.async_wait(
            ServerSocket::wait_read,
            [self = shared_from_this()](beast::error_code ec) { self->OnReadable(ec); });
    }

    // Readiness is a hint, not a promise of data: the reactor recycles the state of a
    // closed socket for the next one accepted, and an event the closed socket had
    // pending (its peer's reset, after a close frame and an abrupt close) can wake the
    // new socket before its first byte. Nothing to peek yet means wait again.
    void OnReadable(beast::error_code ec) {
        if (ec) return;
        unsigned char first = 0;
        // MSG_PEEK leaves the byte in the socket for the session that takes over, which needs the
        // stream from its start. MSG_DONTWAIT keeps a wake-up without data from blocking the
        // network thread.
        const auto peeked =
            ::recv(socket_.native_handle(), &first, sizeof first, MSG_PEEK | MSG_DONTWAIT);
        if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return WaitReadable();
        }
        deadline_.cancel();
        beast::error_code ignored;
        // Zero means that the peer closed without sending a byte; a negative result here is a real
        // socket error.
        if (peeked <= 0) return void(socket_.close(ignored));
        if (first == kTlsHandshakeRecord) {
            // An exception that left this handler would pass through io.run() and end Run for
            // every connection. Caught here, it costs this one.
            try {
                std::make_shared<TlsHttpSession>(shared_, std::move(socket_), context_)->Start();
            } catch (const beast::system_error& error) {
                spdlog::warn("event=tls_session_failed error=\"{}\"", error.what());
            }
        } else if (shared_.Config.AllowsPlainConnections()) {
            std::make_shared<PlainHttpSession>(shared_, std::move(socket_))->Start();
        } else {
            socket_.close(ignored);
        }
    }

    Shared& shared_;
    ServerSocket socket_;
    ssl::context& context_;
    asio::steady_timer deadline_;
};

}  // namespace

struct NetServer::Impl {
    explicit Impl(const ServerConfig& config)
        : config(config), tls(ssl::context::tls_server), acceptor(io), signals(io) {}

    void Accept() {
        acceptor.async_accept(io, [this](beast::error_code ec, ServerSocket socket) {
            // BeginStop closes the acceptor, which completes the pending accept; not asking again
            // ends the loop.
            if (!acceptor.is_open()) return;
            if (!ec) {
                // Small frames should leave at once instead of waiting to be joined by the kernel.
                // A failure here does not stop the connection from being served.
                socket.set_option(tcp::no_delay(true), ec);
                std::make_shared<DetectSession>(*shared, std::move(socket), tls)->Start();
            }
            // Asked again after an error as well, so one failed accept does not end the listening.
            Accept();
        });
    }

    void BeginStop() {
        // Runs on the network thread, whether it comes from a signal or from Stop, so a plain flag
        // is enough to make a second call do nothing.
        if (stopping) return;
        stopping = true;
        beast::error_code ec;
        acceptor.close(ec);
        adminAcceptor.close(ec);
        signals.cancel(ec);
        for (auto& periodic : timers) periodic.Timer.cancel();
        udp.close(ec);
        if (shared) shared->Soon.Cancel();
        // Called while the loop still runs, so what it sends or closes can go out during the grace
        // period below.
        if (shared && shared->Callbacks.Stopping) shared->Callbacks.Stopping();
        // Give the close frames a moment to go out, then leave Run().
        auto grace = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(300));
        // The handler holds the timer, which would otherwise be destroyed, and its wait cancelled,
        // at the end of this method.
        grace->async_wait([this, grace](beast::error_code) { io.stop(); });
    }

    const ServerConfig& config;
    // Declared before the members built on it, which are therefore destroyed first. The hint 1
    // tells Asio that a single thread runs it; the code here relies on that and takes no locks.
    asio::io_context io{1};
    ssl::context tls;
    tcp::acceptor acceptor;
    asio::signal_set signals;
    struct Periodic {
        asio::steady_timer Timer;
        std::chrono::milliseconds Period;
        std::function<void()> Work;
    };
    void Schedule(Periodic& periodic) {
        // Counted from the last due time, not from now, so delays do not add up: with a period of
        // 100 ms, a run due at 1000 that starts at 1030 is followed by one at 1100.
        periodic.Timer.expires_at(periodic.Timer.expiry() + periodic.Period);
        periodic.Timer.async_wait([this, &periodic](beast::error_code ec) {
            if (ec || stopping) return;
            periodic.Work();
            Schedule(periodic);
        });
    }
    // A list, because the timer handlers keep references to its elements and adding another must
    // not move them.
    std::list<Periodic> timers;
    void ReceiveDatagram() {
        udp.async_receive_from(
            asio::buffer(datagram), datagramFrom, [this](beast::error_code ec, std::size_t size) {
                // A closed socket ends the loop. After other errors the next datagram is asked for
                // as usual.
                if (ec == asio::error::operation_aborted || !udp.is_open()) return;
                if (!ec) {
                    DatagramPeer peer;
                    // Gives IPv4 senders the mapped IPv6 form, so that a peer has one
                    // representation and can be compared by its bytes. SendDatagram turns it back.
                    const auto v6 = datagramFrom.address().is_v4()
                                        ? asio::ip::make_address_v6(asio::ip::v4_mapped,
                                                                    datagramFrom.address().to_v4())
                                        : datagramFrom.address().to_v6();
                    peer.Address = v6.to_bytes();
                    peer.Port = datagramFrom.port();
                    // The span covers the one receive buffer, which the next datagram overwrites,
                    // so the receiver must copy what it wants to keep.
                    received(peer, std::span(datagram.data(), size));
                }
                ReceiveDatagram();
            });
    }
    asio::ip::udp::socket udp{io};
    asio::ip::udp::endpoint datagramFrom;
    // One more than the largest voice packet, so that an oversized one shows as such.
    std::array<std::uint8_t, 2048> datagram{};
    std::function<void(const DatagramPeer&, std::span<const std::uint8_t>)> received;
    std::unique_ptr<Shared> shared;
    NetFigures figures;
    void AcceptAdmin() {
        adminAcceptor.async_accept(io, [this](beast::error_code ec, ServerSocket socket) {
            if (!adminAcceptor.is_open()) return;
            // Goes straight to plain HTTP: there is no TLS detection on this address.
            if (!ec) std::make_shared<PlainHttpSession>(*admin, std::move(socket))->Start();
            AcceptAdmin();
        });
    }
    tcp::acceptor adminAcceptor{io};
    std::unique_ptr<Shared> admin;
    bool stopping = false;
};

NetServer::NetServer(const ServerConfig& config) : impl_(std::make_unique<Impl>(config)) {}

NetServer::~NetServer() = default;

int NetServer::Listen(Callbacks callbacks) {
    Impl& impl = *impl_;
    // OpenSSL writes TLS records to the socket itself: a peer that has gone must give
    // EPIPE, not a signal that ends the process.
    std::signal(SIGPIPE, SIG_IGN);
    impl.tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                         ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                         ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
    // An idle connection gives its record buffers back, so thousands of quiet sockets
    // share a few warm buffers instead of each holding two cold ones.
    // Records are read ahead (one system call takes all that has arrived), and a write
    // reports each record that went out.
    SSL_CTX_set_mode(impl.tls.native_handle(), SSL_MODE_RELEASE_BUFFERS |
                                                   SSL_MODE_ENABLE_PARTIAL_WRITE |
                                                   SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_read_ahead(impl.tls.native_handle(), 1);
    // AES-128-GCM first: as strong a choice as any TLS 1.3 suite, and the cheapest per
    // record on processors with AES instructions.
    SSL_CTX_set_ciphersuites(impl.tls.native_handle(),
                             "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:"
                             "TLS_CHACHA20_POLY1305_SHA256");
    // Makes the order above count; otherwise the client's preference would decide.
    SSL_CTX_set_options(impl.tls.native_handle(), SSL_OP_CIPHER_SERVER_PREFERENCE);
    impl.tls.use_certificate_chain_file(impl.config.CertPath().string());
    impl.tls.use_private_key_file(impl.config.KeyPath().string(), ssl::context::pem);
    // Has to exist before Accept, since the first connection already uses it.
    impl.shared = std::make_unique<Shared>(
        Shared{impl.config, std::move(callbacks), SoonFlushes(impl.io), &impl.figures});

    // make_address takes numeric addresses only and throws on a name, so localhost is translated
    // by hand.
    const std::string host = impl.config.Host == "localhost" ? "127.0.0.1" : impl.config.Host;
    const tcp::endpoint endpoint(asio::ip::make_address(host),
                                 static_cast<unsigned short>(impl.config.Port));
    impl.acceptor.open(endpoint.protocol());
    // Lets a restarted server bind while connections of the previous run are still winding down.
    impl.acceptor.set_option(asio::socket_base::reuse_address(true));
    impl.acceptor.bind(endpoint);
    impl.acceptor.listen(asio::socket_base::max_listen_connections);
    impl.Accept();
    // The port really bound, which differs from the configured one when that is 0 and the system
    // picks.
    return impl.acceptor.local_endpoint().port();
}

int NetServer::ListenAdmin(const std::string& host, int port,
                           std::function<void(HttpRequest, Respond)> handle) {
    Impl& impl = *impl_;
    Callbacks admin;
    admin.Http = std::move(handle);
    // Refuses every socket upgrade on this address. With no AdmitVoice set, the voice path is
    // unknown here.
    admin.AuthorizeSocket = [](std::string_view) { return std::optional<TokenClaims>(); };
    impl.admin =
        std::make_unique<Shared>(Shared{impl.config, std::move(admin), SoonFlushes(impl.io)});
    const tcp::endpoint endpoint(asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host),
                                 static_cast<unsigned short>(port));
    impl.adminAcceptor.open(endpoint.protocol());
    impl.adminAcceptor.set_option(asio::socket_base::reuse_address(true));
    impl.adminAcceptor.bind(endpoint);
    impl.adminAcceptor.listen();
    impl.AcceptAdmin();
    return impl.adminAcceptor.local_endpoint().port();
}

const NetFigures& NetServer::Figures() const {
    // A reference to live counters that the network thread changes without a lock, so they are to
    // be read on that thread.
    return impl_->figures;
}

void NetServer::Every(std::chrono::milliseconds period, std::function<void()> work) {
    auto& periodic = impl_->timers.emplace_back(
        Impl::Periodic{asio::steady_timer(impl_->io), period, std::move(work)});
    // The expiry is set to now and Schedule adds one period, so the first run comes after a full
    // period, not at once.
    periodic.Timer.expires_after(std::chrono::milliseconds(0));
    impl_->Schedule(periodic);
}

int NetServer::ListenDatagrams(
    int port, std::function<void(const DatagramPeer&, std::span<const std::uint8_t>)> received) {
    Impl& impl = *impl_;
    const std::string host = impl.config.Host == "localhost" ? "127.0.0.1" : impl.config.Host;
    const asio::ip::udp::endpoint endpoint(asio::ip::make_address(host),
                                           static_cast<unsigned short>(port));
    impl.udp.open(endpoint.protocol());
    // Makes the direct send_to in SendDatagram return an error when the send buffer is full,
    // instead of holding up the network thread.
    impl.udp.non_blocking(true);
    impl.udp.bind(endpoint);
    // Set before the first receive is started, because the receive handler calls it without a
    // check.
    impl.received = std::move(received);
    impl.ReceiveDatagram();
    return impl.udp.local_endpoint().port();
}

void NetServer::SendDatagram(const DatagramPeer& to, std::span<const std::uint8_t> bytes) {
    Impl& impl = *impl_;
    const asio::ip::address_v6 v6(to.Address);
    // An IPv4 socket cannot send to a mapped address, so it is turned back into IPv4. An IPv6
    // socket takes it as it is.
    const asio::ip::address address =
        v6.is_v4_mapped() && impl.udp.local_endpoint().address().is_v4()
            ? asio::ip::address(asio::ip::make_address_v4(asio::ip::v4_mapped, v6))
            : asio::ip::address(v6);
    // A datagram that cannot be sent is dropped without a report, as it could be lost on the way
    // in any case.
    beast::error_code ignored;
    impl.udp.send_to(asio::buffer(bytes.data(), bytes.size()),
                     asio::ip::udp::endpoint(address, to.Port), 0, ignored);
}

void NetServer::Post(std::function<void()> work) {
    // The way in for other threads: the work is queued, and runs on the network thread.
    asio::post(impl_->io, std::move(work));
}

void NetServer::StopOnSignals() {
    impl_->signals.add(SIGINT);
    impl_->signals.add(SIGTERM);
    impl_->signals.async_wait([this](beast::error_code ec, int signal) {
        if (ec) return;
        spdlog::info("event=signal signal={}", signal);
        impl_->BeginStop();
    });
}

void NetServer::Run() {
    // Blocks its caller, whose thread becomes the network thread, until BeginStop's grace timer
    // stops the loop.
    impl_->io.run();
}

void NetServer::Stop() {
    // Posted so that it can be called from another thread. It returns at once; the end of the
    // shutdown shows when Run returns.
    asio::post(impl_->io, [this] { impl_->BeginStop(); });
}

}  // namespace velmora::server
