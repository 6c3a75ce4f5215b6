// clang-format off
#include <utility>
// clang-format on
#include "engine/transport/udp_socket.hpp"

#include <array>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <mutex>
#include <stdexcept>

#include "engine/transport/client_context_impl.hpp"

namespace velmora::transport {
namespace {

using udp = asio::ip::udp;

// A pending receive holds a shared_ptr to the socket and starts the next one when it completes.
// Dropping the last outside reference therefore does not end the socket; Close does.
class AsioUdpSocket final : public UdpSocket, public std::enable_shared_from_this<AsioUdpSocket> {
  public:
    AsioUdpSocket(IoLoop& loop, udp::endpoint peer, Received onDatagram)
        : strand_(asio::make_strand(loop.Internals().io)),
          socket_(strand_),
          peer_(peer),
          onDatagram_(std::move(onDatagram)) {
        // open and connect throw on failure, which passes through Create to its caller. Being
        // connected lets send go without an address and limits receives to the peer.
        socket_.open(peer.protocol());
        socket_.connect(peer);
    }

    // Apart from the constructor because shared_from_this needs a shared_ptr that already owns the
    // object.
    void Start() {
        asio::post(strand_, [self = shared_from_this()] { self->Receive(); });
    }

    void Send(std::vector<std::uint8_t> datagram) override {
        asio::post(strand_, [self = shared_from_this(), datagram = std::move(datagram)] {
            // A Send that was posted after Close ends here, and its datagram is dropped without a
            // report.
            if (!self->socket_.is_open()) return;
            ErrorCode ignored;
            self->socket_.send(asio::buffer(datagram), 0, ignored);
        });
    }

    void Close() override {
        {
            // Taking the lock waits for a running onDatagram_, so none runs once Close has
            // returned. The callback runs under this same non-recursive mutex and must not call
            // Close itself.
            std::lock_guard lock(mutex_);
            onDatagram_ = nullptr;
        }
        // Posted because socket_ is used on the strand only once it has started.
        asio::post(strand_, [self = shared_from_this()] {
            ErrorCode ignored;
            self->socket_.close(ignored);
        });
    }

  private:
    void Receive() {
        socket_.async_receive(
            asio::buffer(buffer_), [self = shared_from_this()](ErrorCode ec, std::size_t size) {
                // Returning without another Receive releases self and ends the chain.
                if (ec == asio::error::operation_aborted || !self->socket_.is_open()) {
                    return;
                }
                // A refused send (nobody listening yet) shows up here as
                // an error of the next receive; the socket goes on.
                if (!ec) {
                    std::lock_guard lock(self->mutex_);
                    if (self->onDatagram_) {
                        // The span points into buffer_, which the next receive overwrites, so the
                        // callback must copy what it keeps.
                        self->onDatagram_(std::span(self->buffer_.data(), size));
                    }
                }
                self->Receive();
            });
    }

    asio::strand<asio::io_context::executor_type> strand_;
    udp::socket socket_;
    udp::endpoint peer_;
    std::mutex mutex_;
    Received onDatagram_;
    std::array<std::uint8_t, 2048> buffer_{};
};

}  // namespace

std::shared_ptr<UdpSocket> UdpSocket::Create(IoLoop& loop, const std::string& host, int port,
                                             Received onDatagram) {
    ErrorCode error;
    // make_address takes numeric addresses only, so localhost is translated by hand and other
    // names fail.
    const auto address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, error);
    if (error || port <= 0 || port > 65535) {
        throw std::runtime_error("The voice server's address is not usable: " + host);
    }
    auto socket = std::make_shared<AsioUdpSocket>(
        loop, udp::endpoint(address, static_cast<unsigned short>(port)), std::move(onDatagram));
    socket->Start();
    return socket;
}

}  // namespace velmora::transport
