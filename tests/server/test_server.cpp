/*
 * Gives server tests fast timings and blocking helpers for plain TCP, HTTP calls and the realtime
 * socket. A test authenticates a user first, as the returned token authorizes both the RPC calls
 * and the socket. The socket's callbacks store what arrives in a shared inbox under one mutex and
 * signal its condition variable. The waiting methods sleep on that signal and take matching
 * messages out, leaving the others queued for a later wait.
 */
#include "tests/server/test_server.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tools/velmora-load/server_key.hpp"

namespace velmora::server::testing {

using nlohmann::json;

TestServer::TestServer()
    : velmora::testing::TestServer([](ServerConfig& config) {
          config.TickMilliseconds = 10;
          config.TurnSeconds = 10;
          config.ReconnectGraceSeconds = 1;
          // Test clients answer at once, far faster than a person plays: a whole match from
          // one socket would run out of the socket's message allowance, and a refused
          // request carries no cid to answer. The flood tests set their own limits.
          config.SocketMessagesPerSecond = config.SocketBurst = 100000;
      }) {}

load::Endpoint TestServer::Endpoint() const {
    load::Endpoint endpoint;
    endpoint.Host = "127.0.0.1";
    endpoint.Port = Port();
    // The server's certificate file doubles as the client's CA file.
    endpoint.CaFile = Config().CertPath().string();
    return endpoint;
}

std::string RawExchange(int port, const std::string& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Without MSG_NOSIGNAL, sending to a peer that has already closed would raise SIGPIPE and end
    // the whole test program; with it the send returns -1 and only this expectation fails.
    EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
    std::string answer;
    char buffer[4096];
    // A result of 0 means the server closed and -1 an error; both end the loop. No receive timeout
    // is set here, so the bytes sent must lead the server to close the connection.
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return answer;
}

TestUser AuthenticateDevice(load::HttpClient& http, const std::string& deviceId,
                            const std::string& serverKey) {
    const auto result =
        http.Post("/v1/account/authenticate/device", load::ServerKeyAuthorization(serverKey),
                  json{{"id", deviceId}, {"create", true}}.dump());
    // Throwing stops the test here, before it can go on with a user that has no token.
    if (result.Status != 200) throw std::runtime_error("device auth failed: " + result.Body);
    const json body = json::parse(result.Body);
    return TestUser{body.at("token"), body.at("refreshToken"), body.at("userId"),
                    body.at("username")};
}

std::pair<int, json> CallRpc(load::HttpClient& http, const TestUser& user, const std::string& id,
                             const std::string& body) {
    const auto result = http.Post("/v1/rpc/" + id, "Bearer " + user.Token, body);
    // With exceptions turned off, a body that is not JSON becomes a discarded value, so the caller
    // can still check the status.
    return {result.Status, json::parse(result.Body, nullptr, false)};
}

TestSocket::TestSocket(load::ClientLoop& loop, const load::Endpoint& endpoint,
                       const std::string& token) {
    load::GameSocket::Handlers handlers;
    handlers.Connected = [inbox = inbox_](bool ok, const std::string& error) {
        std::lock_guard lock(inbox->Mutex);
        inbox->Connected = ok;
        inbox->ConnectError = error;
        // Set on failure as well as on success, so a refused connection ends the constructor's
        // wait at once instead of after ten seconds.
        inbox->Answered = true;
        inbox->Changed.notify_all();
    };
    handlers.Message = [inbox = inbox_](std::string_view text) {
        std::lock_guard lock(inbox->Mutex);
        inbox->Received.push_back(json::parse(text, nullptr, false));
        inbox->Changed.notify_all();
    };
    handlers.Closed = [inbox = inbox_](const std::string& reason) {
        std::lock_guard lock(inbox->Mutex);
        inbox->Closed = true;
        inbox->CloseReason = reason;
        inbox->Changed.notify_all();
    };
    socket_ = load::GameSocket::Create(loop, endpoint, token, std::move(handlers));
    socket_->Connect();
    std::unique_lock lock(inbox_->Mutex);
    // The predicate is tested before sleeping, so an answer that came before the lock was taken is
    // not missed. After ten seconds without one the constructor still returns, with Connected()
    // false.
    inbox_->Changed.wait_for(lock, std::chrono::seconds(10), [&] { return inbox_->Answered; });
}

TestSocket::~TestSocket() {
    Close();
}

void TestSocket::SendEnvelope(const json& envelope) {
    socket_->Send(envelope.dump());
}

void TestSocket::SendText(std::string text) {
    socket_->Send(std::move(text));
}

// Numbers go up from "1" for each socket, so an answer is matched even when match messages arrive
// before it. If none comes within the default wait, the result is a null value, in which
// contains() finds nothing.
json TestSocket::Request(const std::string& kind, const json& body) {
    const std::string cid = std::to_string(nextCid_++);
    SendEnvelope({{"cid", cid}, {kind, body}});
    auto answer = Wait([&](const json& m) { return m.value("cid", "") == cid; });
    return answer ? *answer : json();
}

json TestSocket::JoinMatch(const std::string& matchId) {
    json joined = Request("match_join", {{"matchId", matchId}});
    if (joined.contains("match") && joined["match"]["started"] == false) {
        // Waits for the seed's answer and drops it; the caller gets the join's answer, which
        // predates the seed.
        Request("match_seed", {{"matchId", matchId}, {"clientSeed", ""}});
    }
    return joined;
}

void TestSocket::SendMatch(const std::string& matchId, int opCode, const std::string& data) {
    // The data travels as a string holding JSON text, which is why WaitOp parses it a second time.
    SendEnvelope({{"match_data_send", {{"matchId", matchId}, {"opCode", opCode}, {"data", data}}}});
}

std::optional<json> TestSocket::Wait(const std::function<bool(const json&)>& accept,
                                     std::chrono::milliseconds timeout) {
    std::unique_lock lock(inbox_->Mutex);
    // Fixed once, so a stream of messages that do not match cannot prolong the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto& received = inbox_->Received;
        for (auto it = received.begin(); it != received.end(); ++it) {
            // Runs with the inbox locked, so `accept` must not call this socket's waiting or
            // clearing methods.
            if (accept(*it)) {
                // Moved out first, because erasing destroys the element and invalidates the
                // iterator.
                json found = std::move(*it);
                received.erase(it);
                return found;
            }
        }
        if (inbox_->Changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            return std::nullopt;
        }
    }
}

std::optional<json> TestSocket::WaitOp(int opCode, std::chrono::milliseconds timeout) {
    auto message = Wait(
        [&](const json& m) {
            return m.contains("match_data") && m["match_data"].value("opCode", 0) == opCode;
        },
        timeout);
    if (!message) return std::nullopt;
    return json::parse((*message)["match_data"].value("data", "{}"));
}

void TestSocket::Clear() {
    std::lock_guard lock(inbox_->Mutex);
    inbox_->Received.clear();
}

bool TestSocket::WaitClosed(std::chrono::milliseconds timeout) {
    std::unique_lock lock(inbox_->Mutex);
    // A timeout of zero only polls the flag, and a socket that closed earlier answers true at
    // once.
    return inbox_->Changed.wait_for(lock, timeout, [&] { return inbox_->Closed; });
}

std::string TestSocket::CloseReason() {
    std::lock_guard lock(inbox_->Mutex);
    return inbox_->CloseReason;
}

void TestSocket::Close() {
    if (socket_) socket_->Close();
}

}  // namespace velmora::server::testing
