/*
 * Accepts connections on a loopback port and copies bytes between each client and the target port,
 * while parsing a copy of them into requests_. One acceptor thread starts a Serve thread per
 * connection; Serve passes HTTP bytes to Record until the connection upgrades, and WebSocket bytes
 * to RecordFrames after that. The mutex guards the request list, the open descriptors and the
 * canned answer, while the test flips the atomic switches that Serve reads as it runs. Shutting a
 * socket down is how other threads wake a Serve thread.
 */
#include "tests/networking/support/recording_relay.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace velmora::networking::testing {

namespace {

int ConnectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a write to a closed connection into an error return; without it SIGPIPE would end the
// whole test process.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const auto written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Gives 0 when neither spelling is present, so a request without a body is complete at its blank
// line. strtoul skips the space and stops at the line's end: "Content-Length: 12" gives 12.
std::size_t ContentLength(const std::string& head) {
    for (const std::string name : {"Content-Length:", "content-length:"}) {
        const auto at = head.find(name);
        if (at != std::string::npos)
            return std::strtoul(head.c_str() + at + name.size(), nullptr, 10);
    }
    return 0;
}

}  // namespace

RecordingRelay::RecordingRelay(int targetPort) : targetPort_(targetPort) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system pick a free port, so relays in parallel tests do not collide. The
    // number is known only after bind, through getsockname below.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        throw std::runtime_error("relay: cannot listen");
    }
    socklen_t length = sizeof(address);
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because the loop uses listenFd_ as soon as it runs.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

RecordingRelay::~RecordingRelay() {
    // The order matters: the flag and the shutdown end the accept loop, and once the acceptor is
    // joined no thread can be added to threads_ while it is walked below.
    stopping_ = true;
    ::shutdown(listenFd_, SHUT_RDWR);
    acceptor_.join();
    {
        // Released before the joins, since a Serve thread takes the same mutex on its way out and
        // would otherwise deadlock with this one.
        std::lock_guard lock(mutex_);
        for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& thread : threads_) thread.join();
    ::close(listenFd_);
}

std::vector<RecordedRequest> RecordingRelay::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<nlohmann::json> RecordingRelay::SocketMessages(const std::string& kind) const {
    std::vector<nlohmann::json> bodies;
    // Requests returns a copy and takes the mutex itself, so the parsing here runs without the
    // lock. Taking the lock around this call would deadlock.
    for (const auto& request : Requests()) {
        if (request.method != "WS") continue;
        // The false argument makes bad JSON give a discarded value instead of an exception; that
        // is not an object, so the line below skips it.
        const auto envelope = nlohmann::json::parse(request.body, nullptr, false);
        if (envelope.is_object() && envelope.contains(kind)) bodies.push_back(envelope[kind]);
    }
    return bodies;
}

void RecordingRelay::Clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void RecordingRelay::DropConnections() {
    std::lock_guard lock(mutex_);
    // Shut down but not closed: the Serve thread that owns the descriptor then reads end of
    // stream, leaves its loop and closes it.
    for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
}

void RecordingRelay::AnswerWith(std::string rawResponse) {
    std::lock_guard lock(mutex_);
    cannedAnswer_ = std::move(rawResponse);
}

void RecordingRelay::AcceptLoop() {
    while (!stopping_) {
        const int client = ::accept(listenFd_, nullptr, nullptr);
        if (client < 0) return;
        // Held for both additions, so the new thread waits at its first lock until its descriptor
        // and its thread object are stored.
        std::lock_guard lock(mutex_);
        openFds_.push_back(client);
        threads_.emplace_back([this, client] { Serve(client); });
    }
}

// Moves bytes both ways until either side closes; records the client's requests.
void RecordingRelay::Serve(int clientFd) {
    // Read once per connection, so a change of refuse_ leaves the connections already being served
    // alone.
    const int serverFd = refuse_ ? -1 : ConnectLoopback(targetPort_);
    if (serverFd < 0) {
        ::close(clientFd);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        openFds_.push_back(serverFd);
    }
    // Numbers count from "1" and go only to connections that reached the server.
    const std::string connection = std::to_string(++connections_);
    std::string pending;
    std::string frames;
    std::string serverBytes;
    bool upgraded = false;
    bool serverUpgraded = false;
    char buffer[16384];
    pollfd fds[2] = {{clientFd, POLLIN, 0}, {serverFd, POLLIN, 0}};
    while (!stopping_) {
        // The timeout of 100 ms lets an idle connection notice stopping_. A timeout returns 0 with
        // no events set, so neither branch below runs.
        if (::poll(fds, 2, 100) < 0) break;
        // poll reports hang-ups and errors even when not asked to. Reading on them makes recv
        // return 0 or less and ends the loop, which would otherwise spin.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const auto got = ::recv(clientFd, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            if (upgraded) {
                RecordFrames(frames, buffer, static_cast<std::size_t>(got), "WS", connection);
                if (hold_) continue;
                if (!WriteAll(serverFd, buffer, static_cast<std::size_t>(got))) break;
                continue;
            }
            pending.append(buffer, static_cast<std::size_t>(got));
            const std::size_t before = Requests().size();
            // Record empties pending on an upgrade, so this copy is what still holds any frames
            // sent behind the request's head.
            const std::string head = pending;
            upgraded = Record(pending);
            const bool completeRequest = Requests().size() > before;
            if (upgraded) {
                // Relay the upgrade request, and any frames that came with it.
                if (!WriteAll(serverFd, buffer, static_cast<std::size_t>(got))) break;
                const auto end = head.find("\r\n\r\n") + 4;
                if (end < head.size()) {
                    RecordFrames(frames, head.data() + end, head.size() - end, "WS", connection);
                }
                continue;
            }
            std::string canned;
            {
                std::lock_guard lock(mutex_);
                canned = cannedAnswer_;
            }
            if (drop_ && completeRequest) break;
            if (!canned.empty()) {
                // A request that arrives in several reads gets one answer, after its last piece.
                // The earlier pieces are kept from the server as well.
                if (completeRequest && !WriteAll(clientFd, canned.data(), canned.size())) break;
                continue;
            }
            if (!WriteAll(serverFd, buffer, static_cast<std::size_t>(got))) break;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const auto got = ::recv(serverFd, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            if (!WriteAll(clientFd, buffer, static_cast<std::size_t>(got))) break;
            if (!upgraded) continue;
            if (serverUpgraded) {
                RecordFrames(serverBytes, buffer, static_cast<std::size_t>(got), "WS_SERVER",
                             connection);
                continue;
            }
            // The upgrade's answer comes first; the frames follow its head.
            serverBytes.append(buffer, static_cast<std::size_t>(got));
            // serverBytes has two uses: until the blank line is found it collects the head of the
            // upgrade's answer, and from then on it holds the frame bytes not yet complete.
            const auto end = serverBytes.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            serverUpgraded = true;
            std::string rest = serverBytes.substr(end + 4);
            serverBytes.clear();
            RecordFrames(serverBytes, rest.data(), rest.size(), "WS_SERVER", connection);
        }
    }
    // Removing and closing under one lock keeps DropConnections from shutting down these numbers
    // after the system has given them to another socket.
    std::lock_guard lock(mutex_);
    std::erase(openFds_, clientFd);
    std::erase(openFds_, serverFd);
    ::close(clientFd);
    ::close(serverFd);
}

// Loops because one read can hold several requests. False means that more bytes are needed, and
// what is incomplete stays in pending for the next call.
bool RecordingRelay::Record(std::string& pending) {
    while (true) {
        const auto headEnd = pending.find("\r\n\r\n");
        if (headEnd == std::string::npos) return false;
        const std::string head = pending.substr(0, headEnd);
        if (head.find("Upgrade: websocket") != std::string::npos ||
            head.find("upgrade: websocket") != std::string::npos) {
            pending.clear();  // the rest of this connection is WebSocket frames
            return true;
        }
        const std::size_t length = ContentLength(head);
        // The 4 is the blank line's "\r\n\r\n". With the head ending at 60 and a length of 5,
        // nothing is taken until 69 bytes are there.
        if (pending.size() < headEnd + 4 + length) return false;
        RecordedRequest request;
        const auto firstSpace = head.find(' ');
        const auto secondSpace = head.find(' ', firstSpace + 1);
        request.method = head.substr(0, firstSpace);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target starts at 4 and is 6 - 3
        // - 1 = 2 characters long.
        request.target = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        request.body = pending.substr(headEnd + 4, length);
        pending.erase(0, headEnd + 4 + length);
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
}

}  // namespace velmora::networking::testing

namespace velmora::networking::testing {

// Client frames are masked, the server's are not; the server may batch envelopes in one
// frame, one per line.
void RecordingRelay::RecordFrames(std::string& frames, const char* data, std::size_t size,
                                  const char* method, const std::string& connection) {
    frames.append(data, size);
    // Each return in this loop leaves an incomplete frame in frames untouched, and its header is
    // decoded afresh when the next bytes arrive.
    while (frames.size() >= 2) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(frames[at]); };
        const int opcode = byte(0) & 0x0F;
        std::size_t length = byte(1) & 0x7F;
        std::size_t at = 2;
        // Lengths up to 125 stand in the second byte itself; 126 announces two more length bytes
        // and 127 eight, highest byte first. Bytes 126, 1, 0 mean 256, with the header then ending
        // at 4.
        if (length == 126) {
            if (frames.size() < 4) return;
            length = (byte(2) << 8) | byte(3);
            at = 4;
        } else if (length == 127) {
            if (frames.size() < 10) return;
            length = 0;
            for (std::size_t i = 2; i < 10; ++i) length = (length << 8) | byte(i);
            at = 10;
        }
        const bool masked = (byte(1) & 0x80) != 0;
        const std::size_t maskAt = at;
        if (masked) at += 4;
        if (frames.size() < at + length) return;
        std::string payload = frames.substr(at, length);
        if (masked) {
            for (std::size_t i = 0; i < payload.size(); ++i) {
                // The four mask bytes repeat over the payload, so byte 5 is combined with mask
                // byte 1.
                payload[i] = static_cast<char>(payload[i] ^ frames[maskAt + i % 4]);
            }
        }
        frames.erase(0, at + length);
        // Opcode 1 is a text frame. Others, such as ping and close, are taken off the buffer but
        // not recorded.
        if (opcode != 1) continue;
        std::lock_guard lock(mutex_);
        std::size_t start = 0;
        // "a\nb\n" gives "a" and "b"; the last round starts at the payload's end, finds an empty
        // line and stops without recording it.
        while (start <= payload.size()) {
            const auto end = payload.find('\n', start);
            const std::string line =
                payload.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty()) requests_.push_back({method, connection, line});
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
}

}  // namespace velmora::networking::testing
