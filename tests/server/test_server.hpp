#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tests/support/test_server.hpp"
#include "tools/velmora-load/game_client.hpp"
#include "tools/velmora-load/server_key.hpp"

namespace velmora::server::testing {

// The shared test server with short timings, started by the test; the load tool's client
// reaches it.
class TestServer : public velmora::testing::TestServer {
  public:
    TestServer();

    load::Endpoint Endpoint() const;
};

struct TestUser {
    std::string Token;
    std::string RefreshToken;
    std::string UserId;
    std::string Username;
};

TestUser AuthenticateDevice(load::HttpClient& http, const std::string& deviceId,
                            const std::string& serverKey = "tesqmib-rawol-x4hj");
// POSTs /v1/rpc/<id> and returns the status and parsed body.
std::pair<int, nlohmann::json> CallRpc(load::HttpClient& http, const TestUser& user,
                                       const std::string& id, const std::string& body = "{}");

// Sends raw bytes on a plain connection to 127.0.0.1:port and returns everything the server
// answers before it closes.
std::string RawExchange(int port, const std::string& bytes);

// A realtime socket that collects what arrives, for tests to wait on.
class TestSocket {
  public:
    TestSocket(load::ClientLoop& loop, const load::Endpoint& endpoint, const std::string& token);
    ~TestSocket();

    bool Connected() const { return inbox_->Connected; }
    const std::string& ConnectError() const { return inbox_->ConnectError; }

    void SendEnvelope(const nlohmann::json& envelope);
    void SendText(std::string text);
    // Sends {"cid": n, kind: body} and waits for the answer with that cid.
    nlohmann::json Request(const std::string& kind, const nlohmann::json& body);
    // Joins the match and, before its start, gives the seat the empty client seed, so that
    // the match starts once every seat has joined; the join's answer.
    nlohmann::json JoinMatch(const std::string& matchId);
    void SendMatch(const std::string& matchId, int opCode, const std::string& data = "{}");

    // The first unread envelope that satisfies `accept`, taken out of the queue. The default
    // wait is long: on a machine loaded with other test programs the server's storage commits
    // (which a match's end waits for) can take seconds.
    std::optional<nlohmann::json> Wait(
        const std::function<bool(const nlohmann::json&)>& accept,
        std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The body (parsed `data`) of the next match message with this op code.
    std::optional<nlohmann::json> WaitOp(
        int opCode, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Drops everything received so far.
    void Clear();
    bool WaitClosed(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    std::string CloseReason();
    void Close();

  private:
    // Shared with the socket's callbacks, which may outlive this object.
    struct Inbox {
        std::mutex Mutex;
        std::condition_variable Changed;
        std::deque<nlohmann::json> Received;
        bool Answered = false;
        bool Connected = false;
        bool Closed = false;
        std::string ConnectError;
        std::string CloseReason;
    };
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    std::shared_ptr<load::GameSocket> socket_;
    int nextCid_ = 1;
};

}  // namespace velmora::server::testing
