#include "tests/server/test_server.hpp"

#include <fstream>
#include <iterator>
#include <random>

#include "server/self_signed_certificate.hpp"
#include "tools/velmora-load/server_key.hpp"

namespace velmora::server::testing {

using nlohmann::json;

TestServer::TestServer() {
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() /
           ("velmora-server-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    config_.Host = "127.0.0.1";
    config_.Port = 0;
    config_.DataDir = dir_;
    config_.TickMilliseconds = 10;
    config_.TurnSeconds = 10;
    config_.ReconnectGraceSeconds = 1;
    WriteSelfSignedCertificate(config_.CertPath(), config_.KeyPath());
}

TestServer::~TestServer() {
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void TestServer::Start() {
    if (port_ != 0) config_.Port = port_;  // a restart keeps the address clients know
    app_ = std::make_unique<ServerApp>(config_);
    port_ = app_->Listen();
    app_->Start();
}

void TestServer::Stop() {
    app_.reset();
}

void TestServer::Restart() {
    Stop();
    Start();
}

load::Endpoint TestServer::Endpoint() const {
    load::Endpoint endpoint;
    endpoint.Host = "127.0.0.1";
    endpoint.Port = port_;
    endpoint.CaFile = config_.CertPath().string();
    return endpoint;
}

std::string TestServer::Secret() const {
    std::ifstream in(config_.SecretPath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TestUser AuthenticateDevice(load::HttpClient& http, const std::string& deviceId,
                            const std::string& serverKey) {
    const auto result =
        http.Post("/v1/account/authenticate/device", load::ServerKeyAuthorization(serverKey),
                  json{{"id", deviceId}, {"create", true}}.dump());
    if (result.Status != 200) throw std::runtime_error("device auth failed: " + result.Body);
    const json body = json::parse(result.Body);
    return TestUser{body.at("token"), body.at("refreshToken"), body.at("userId"),
                    body.at("username")};
}

std::pair<int, json> CallRpc(load::HttpClient& http, const TestUser& user, const std::string& id,
                             const std::string& body) {
    const auto result = http.Post("/v1/rpc/" + id, "Bearer " + user.Token, body);
    return {result.Status, json::parse(result.Body, nullptr, false)};
}

TestSocket::TestSocket(load::ClientLoop& loop, const load::Endpoint& endpoint,
                       const std::string& token) {
    load::GameSocket::Handlers handlers;
    handlers.Connected = [inbox = inbox_](bool ok, const std::string& error) {
        std::lock_guard lock(inbox->Mutex);
        inbox->Connected = ok;
        inbox->ConnectError = error;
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

json TestSocket::Request(const std::string& kind, const json& body) {
    const std::string cid = std::to_string(nextCid_++);
    SendEnvelope({{"cid", cid}, {kind, body}});
    auto answer = Wait([&](const json& m) { return m.value("cid", "") == cid; });
    return answer ? *answer : json();
}

void TestSocket::SendMatch(const std::string& matchId, int opCode, const std::string& data) {
    SendEnvelope({{"match_data_send", {{"matchId", matchId}, {"opCode", opCode}, {"data", data}}}});
}

std::optional<json> TestSocket::Wait(const std::function<bool(const json&)>& accept,
                                     std::chrono::milliseconds timeout) {
    std::unique_lock lock(inbox_->Mutex);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto& received = inbox_->Received;
        for (auto it = received.begin(); it != received.end(); ++it) {
            if (accept(*it)) {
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
