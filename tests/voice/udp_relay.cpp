/*
 * Forwards datagrams between clients and a server on loopback, with loss, delay and duplication on
 * the way. One thread owns the sockets, the address maps and the queue; the setters reach it only
 * through atomics. Each datagram read is given a destination, then dropped or queued with a due
 * time, and sent once that time has passed.
 */
#include "tests/voice/udp_relay.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <queue>
#include <random>
#include <stdexcept>
#include <vector>

namespace velmora::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The port is left at zero, so the system picks a free one and PortOf has to ask for it.
int OpenSocket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("relay socket");
    }
    return fd;
}

int PortOf(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

struct Pending {
    Clock::time_point due;
    int fd;
    sockaddr_in to;
    std::vector<std::uint8_t> bytes;
    // Turns the priority queue around, so its top is the datagram due first.
    bool operator>(const Pending& other) const { return due > other.due; }
};

}  // namespace

struct UdpRelay::Impl {
    int listen = OpenSocket();
    std::map<std::uint64_t, int> upstreamOf;  // client address -> its socket to the server
    std::map<int, sockaddr_in> clientOf;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> pending;
    // A fixed seed gives the same sequence of random numbers in each run.
    std::mt19937 random{18};
};

UdpRelay::UdpRelay() : impl_(new Impl) {
    // Read before the thread starts, since from then on Run works with the Impl.
    port_ = PortOf(impl_->listen);
    thread_ = std::thread([this] { Run(); });
}

UdpRelay::~UdpRelay() {
    stop_ = true;
    // Run still polls these sockets until it has seen the stop flag, so the join must come before
    // closing and deleting.
    thread_.join();
    ::close(impl_->listen);
    for (const auto& [fd, client] : impl_->clientOf) ::close(fd);
    delete impl_;
}

void UdpRelay::Run() {
    Impl& impl = *impl_;
    std::vector<std::uint8_t> buffer(4096);
    while (!stop_) {
        // Rebuilt on each pass, so a socket opened for a new client is polled from the next pass
        // on. The 1 ms timeout lets queued datagrams and the stop flag be noticed when nothing
        // arrives.
        std::vector<pollfd> fds{{impl.listen, POLLIN, 0}};
        for (const auto& [fd, client] : impl.clientOf) fds.push_back({fd, POLLIN, 0});
        ::poll(fds.data(), fds.size(), 1);
        for (const pollfd& p : fds) {
            if (!(p.revents & POLLIN)) continue;
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const auto size = ::recvfrom(p.fd, buffer.data(), buffer.size(), 0,
                                         reinterpret_cast<sockaddr*>(&from), &length);
            if (size <= 0) continue;
            Pending out{Clock::now(), 0, {}, {buffer.begin(), buffer.begin() + size}};
            if (p.fd == impl.listen) {
                // The 32-bit address sits above the 16-bit port, so two clients on one host get
                // different keys.
                const std::uint64_t key =
                    (std::uint64_t{from.sin_addr.s_addr} << 16) | from.sin_port;
                auto found = impl.upstreamOf.find(key);
                if (found == impl.upstreamOf.end()) {
                    const int fd = OpenSocket();
                    found = impl.upstreamOf.emplace(key, fd).first;
                    // The way back: an answer arriving on this socket is sent to this client from
                    // the listening socket.
                    impl.clientOf[fd] = from;
                }
                out.fd = found->second;
                out.to.sin_family = AF_INET;
                out.to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                out.to.sin_port = htons(static_cast<std::uint16_t>(upstream_.load()));
            } else {
                out.fd = impl.listen;
                out.to = impl.clientOf.at(p.fd);
            }
            // A loss of 0.25 is stored as 250, so remainders 0 to 249 are dropped. While blocked,
            // no random number is drawn.
            if (blocked_ || static_cast<int>(impl.random() % 1000) < lossPermille_.load()) {
                ++dropped_;
                continue;
            }
            if (const int jitter = jitterMs_; jitter > 0) {
                // A jitter of 20 ms draws 0 to 20000 microseconds, both ends included, so a later
                // datagram can overtake an earlier one.
                out.due += std::chrono::microseconds(impl.random() % (jitter * 1000 + 1));
            }
            // The copy goes in before the move empties the original. Both share one due time and
            // count as two in passed_.
            if (duplicate_) impl.pending.push(out);
            impl.pending.push(std::move(out));
        }
        while (!impl.pending.empty() && impl.pending.top().due <= Clock::now()) {
            // A reference into the queue, so the pop has to wait until the datagram is sent.
            const Pending& next = impl.pending.top();
            ::sendto(next.fd, next.bytes.data(), next.bytes.size(), 0,
                     reinterpret_cast<const sockaddr*>(&next.to), sizeof next.to);
            ++passed_;
            impl.pending.pop();
        }
    }
}

}  // namespace velmora::testing
