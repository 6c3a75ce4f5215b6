#pragma once
// Asio-heavy: included only by the server's network translation unit.

// clang-format off
#include <utility>
// clang-format on
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/role.hpp>
#include <cerrno>
#include <climits>
#include <string>

namespace velmora::server {

using ServerSocket =
    boost::asio::basic_stream_socket<boost::asio::ip::tcp, boost::asio::io_context::executor_type>;

// TLS straight on the socket: OpenSSL reads and writes the descriptor itself, so a
// connection keeps no copy buffers of its own (with released record buffers an idle one
// holds only its session), and a record costs one system call. Reads and writes may be
// outstanding at the same time, one of each, as the WebSocket layer uses them.
class TlsSocket {
  public:
    using executor_type = boost::asio::io_context::executor_type;

    TlsSocket(ServerSocket socket, SSL_CTX* context)
        : socket_(std::move(socket)), ssl_(SSL_new(context)) {
        if (ssl_ == nullptr) throw boost::beast::system_error(LastError());
        SSL_set_fd(ssl_, static_cast<int>(socket_.native_handle()));
        SSL_set_accept_state(ssl_);
    }
    TlsSocket(TlsSocket&& other) noexcept
        : socket_(std::move(other.socket_)),
          ssl_(std::exchange(other.ssl_, nullptr)),
          failed_(other.failed_) {}
    TlsSocket& operator=(TlsSocket&&) = delete;
    ~TlsSocket() {
        if (ssl_ != nullptr) SSL_free(ssl_);
    }

    executor_type get_executor() { return socket_.get_executor(); }
    ServerSocket& Socket() { return socket_; }

    template <class Handler>
    void AsyncHandshake(Handler&& handler) {
        Start([this] { return SSL_do_handshake(ssl_); }, std::forward<Handler>(handler));
    }

    template <class MutableBuffers, class Handler>
    void async_read_some(const MutableBuffers& buffers, Handler&& handler) {
        const auto buffer = *boost::asio::buffer_sequence_begin(buffers);
        const int size = static_cast<int>(std::min<std::size_t>(buffer.size(), INT_MAX));
        if (size == 0) return Complete(std::forward<Handler>(handler));
        // With nothing buffered a read would only find the socket empty: wait first.
        const bool waitFirst = SSL_is_init_finished(ssl_) && !SSL_has_pending(ssl_);
        Start([this, data = buffer.data(), size] { return SSL_read(ssl_, data, size); },
              std::forward<Handler>(handler), waitFirst);
    }

    // Several buffers (a frame header and its payload) go as one record.
    template <class ConstBuffers, class Handler>
    void async_write_some(const ConstBuffers& buffers, Handler&& handler) {
        constexpr std::size_t kRecord = 16 * 1024;
        const std::size_t total = boost::asio::buffer_size(buffers);
        if (total == 0) return Complete(std::forward<Handler>(handler));
        const auto front = *boost::asio::buffer_sequence_begin(buffers);
        const void* data = front.data();
        std::size_t size = front.size();
        if (size < std::min(total, kRecord)) {
            scratch_.resize(std::min(total, kRecord));
            boost::asio::buffer_copy(boost::asio::buffer(scratch_), buffers);
            data = scratch_.data();
            size = scratch_.size();
        }
        const int length = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
        Start([this, data, length] { return SSL_write(ssl_, data, length); },
              std::forward<Handler>(handler));
    }

    // Sends close_notify when the session is sound, then closes the socket.
    void Shutdown() {
        if (ssl_ != nullptr && !failed_ && SSL_is_init_finished(ssl_)) {
            ERR_clear_error();
            SSL_shutdown(ssl_);
        }
        boost::beast::error_code ignored;
        socket_.shutdown(ServerSocket::shutdown_send, ignored);
        socket_.close(ignored);
    }

  private:
    // One OpenSSL call retried until it gets on: it waits for the socket whenever
    // OpenSSL asks to read or write, then calls again.
    template <class Attempt, class Handler>
    struct Operation {
        TlsSocket* Stream;
        Attempt Call;
        Handler Done;
        bool Waited = false;

        void operator()(boost::beast::error_code ec = {}) {
            if (ec) return Finish(ec, 0);
            ERR_clear_error();
            const int result = Call();
            if (result > 0) return Finish({}, static_cast<std::size_t>(result));
            const int error = SSL_get_error(Stream->ssl_, result);
            if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
                Waited = true;
                TlsSocket* stream = Stream;
                return stream->socket_.async_wait(error == SSL_ERROR_WANT_READ
                                                      ? ServerSocket::wait_read
                                                      : ServerSocket::wait_write,
                                                  std::move(*this));
            }
            Finish(Stream->Failure(error), 0);
        }

        void Finish(boost::beast::error_code ec, std::size_t bytes) {
            auto bound = boost::beast::bind_front_handler(std::move(Done), ec, bytes);
            if (Waited) {
                boost::asio::dispatch(Stream->get_executor(), std::move(bound));
            } else {
                boost::asio::post(Stream->get_executor(), std::move(bound));
            }
        }
    };

    template <class Attempt, class Handler>
    void Start(Attempt attempt, Handler&& handler, bool waitFirst = false) {
        Operation<Attempt, std::decay_t<Handler>> operation{this, std::move(attempt),
                                                            std::forward<Handler>(handler)};
        if (!waitFirst) return operation();
        operation.Waited = true;
        socket_.async_wait(ServerSocket::wait_read, std::move(operation));
    }

    template <class Handler>
    void Complete(Handler&& handler) {
        boost::asio::post(get_executor(), boost::beast::bind_front_handler(
                                              std::forward<Handler>(handler),
                                              boost::beast::error_code{}, std::size_t{0}));
    }

    boost::beast::error_code Failure(int error) {
        if (error == SSL_ERROR_ZERO_RETURN) return boost::asio::error::eof;
        failed_ = true;
        if (error == SSL_ERROR_SYSCALL && errno != 0) {
            return boost::beast::error_code(errno, boost::system::system_category());
        }
        const auto code = LastError();
        return code ? code : boost::beast::error_code(boost::asio::error::eof);
    }

    static boost::beast::error_code LastError() {
        return boost::beast::error_code(static_cast<int>(ERR_get_error()),
                                        boost::asio::error::get_ssl_category());
    }

    ServerSocket socket_;
    SSL* ssl_;
    bool failed_ = false;
    std::string scratch_;
};

// What the WebSocket layer calls when it gives up on a connection (a timeout).
inline void beast_close_socket(TlsSocket& stream) {
    boost::beast::error_code ignored;
    stream.Socket().close(ignored);
}

// The WebSocket layer's close: TLS close_notify, then the socket.
inline void teardown(boost::beast::role_type, TlsSocket& stream, boost::beast::error_code& ec) {
    stream.Shutdown();
    ec = {};
}

template <class Handler>
void async_teardown(boost::beast::role_type, TlsSocket& stream, Handler&& handler) {
    stream.Shutdown();
    boost::asio::post(stream.get_executor(),
                      boost::beast::bind_front_handler(std::forward<Handler>(handler),
                                                       boost::beast::error_code{}));
}

}  // namespace velmora::server
