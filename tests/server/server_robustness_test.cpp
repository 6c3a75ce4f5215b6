#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>
#include <vector>

#include "base/base64.hpp"
#include "tests/server/raw_tls_client.hpp"
#include "tests/server/test_server.hpp"
#include "tests/support/test_sql.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

// Another writer holds the server's database for as long as this lives, so that every
// storage job of the server that reads accounts waits behind it.
class HeldDatabase {
  public:
    explicit HeldDatabase(const StorageLocation& location) : sql_(location) {
        sql_.Exec(location.Backend == StorageBackend::Postgres
                      ? "BEGIN; LOCK TABLE accounts IN ACCESS EXCLUSIVE MODE"
                      : "BEGIN IMMEDIATE");
    }
    ~HeldDatabase() { sql_.Exec("ROLLBACK"); }
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

  private:
    velmora::testing::TestSql sql_;
};

class ServerRobustness : public ::testing::Test {
  protected:
    // The client is built after the start because it takes the endpoint of the running server.
    void SetUp() override {
        server_.Start();
        http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
    }

    // The answer to one raw request on a fresh connection, read until the server closes.
    std::string Exchange(const std::string& request) {
        // Reading runs until the server closes, so a request must make it do so, either by being
        // malformed or by sending "Connection: close".
        RawTlsConnection connection(server_.Endpoint());
        connection.Write(request);
        return connection.ReadToEnd();
    }

    // Members are destroyed in reverse order, so the client and the loop go before the server they
    // talk to.
    TestServer server_;
    load::ClientLoop loop_{1};
    std::unique_ptr<load::HttpClient> http_;
};

TEST_F(ServerRobustness, MalformedRequestsAnswer400AndClose) {
    // In turn: a request line without a version, a header without a colon, a length that is no
    // number, and a negative length.
    const std::string cases[] = {
        "GET /healthz\r\nHost: localhost\r\n\r\n",
        "GET /healthz HTTP/1.1\r\nHost localhost\r\n\r\n",
        "POST /v1/rpc/profile_get HTTP/1.1\r\nHost: localhost\r\nContent-Length: ten\r\n\r\n",
        "POST /v1/rpc/profile_get HTTP/1.1\r\nHost: localhost\r\nContent-Length: -5\r\n\r\n",
    };
    for (const std::string& request : cases) {
        const std::string answer = Exchange(request);
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 400") << request;
        // The 4 skips the blank line that ends the headers, leaving just the JSON body.
        const auto body = json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
        EXPECT_EQ(body["error"]["code"], "bad_request") << request;
        EXPECT_TRUE(body["error"]["message"].is_string()) << request;
    }
    // The control: a well-formed request on the same path still gets 200 after the bad ones.
    EXPECT_EQ(Exchange("GET /healthz HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n")
                  .substr(0, 12),
              "HTTP/1.1 200");
}

// One answer of a kept-alive connection: its status line and headers, and its body (none
// for a HEAD), cut off the front of `stream`.
struct RawAnswer {
    std::string Head;
    std::string Body;
};
RawAnswer TakeAnswer(std::string& stream, bool head) {
    const std::size_t end = stream.find("\r\n\r\n");
    if (end == std::string::npos) return {};
    RawAnswer answer{stream.substr(0, end + 4), {}};
    const std::size_t length = answer.Head.find("Content-Length: ");
    const std::size_t size =
        length == std::string::npos ? 0 : std::stoul(answer.Head.substr(length + 16));
    const std::size_t body = head ? 0 : std::min(size, stream.size() - end - 4);
    answer.Body = stream.substr(end + 4, body);
    stream.erase(0, end + 4 + body);
    return answer;
}

// HEAD answers the GET's status and headers with no body, so that the next answer on the
// same connection still parses: each target is asked with HEAD, then GET, on one connection.
TEST_F(ServerRobustness, HeadAnswersTheGetsHeadersWithoutABodyOnAKeptAliveConnection) {
    const std::string targets[] = {"/healthz",
                                   "/v1/content/catalog",
                                   "/v1/content/packs/skins-classic.zip",
                                   "/v1/content/packs/nothing.zip",
                                   "/v1/friend",
                                   "/v1/rpc/x"};
    std::string requests;
    for (const std::string& target : targets) {
        for (const char* method : {"HEAD", "GET"}) {
            requests += std::string(method) + " " + target + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
        }
    }
    requests += "GET /healthz HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    RawTlsConnection connection(server_.Endpoint());
    connection.Write(requests);
    std::string stream = connection.ReadToEnd();
    for (const std::string& target : targets) {
        const RawAnswer head = TakeAnswer(stream, true);
        const RawAnswer get = TakeAnswer(stream, false);
        EXPECT_EQ(head.Head.substr(0, 9), "HTTP/1.1 ") << target;
        EXPECT_EQ(head.Head, get.Head) << target;
        EXPECT_NE(get.Head.find("Content-Length: " + std::to_string(get.Body.size()) + "\r\n"),
                  std::string::npos)
            << target << "\n"
            << get.Head;
    }
    EXPECT_EQ(TakeAnswer(stream, false).Body, R"({"ok":true})");
    EXPECT_TRUE(stream.empty()) << stream.substr(0, 200);
}

// Sockets that send their close frame and drop TCP at once, several at a time, must
// not take anyone else's connection with it: not the next ones to arrive, nor one that
// stays open.
TEST_F(ServerRobustness, AbruptClosesLeaveNewAndOtherConnectionsAlone) {
    // Four threads of 100 rounds make 400 abrupt closes, each followed by a health request on a
    // new connection.
    constexpr int kChurners = 4, kRounds = 100;
    // This socket opens before the churn and is used again only after it, so it lives through all
    // the closes.
    const TestUser stayer = AuthenticateDevice(*http_, "device-stay-0001");
    TestSocket staying(loop_, server_.Endpoint(), stayer.Token);
    ASSERT_TRUE(staying.Connected()) << staying.ConnectError();
    std::vector<TestUser> churners;
    for (int i = 0; i < kChurners; ++i) {
        // The logins happen here on the main thread, so the shared client is not used by several
        // threads at once.
        churners.push_back(AuthenticateDevice(*http_, "device-churn-000" + std::to_string(i)));
    }
    std::atomic<int> refused = 0, upgradesRefused = 0;
    std::vector<std::thread> threads;
    for (const TestUser& churner : churners) {
        // Each thread owns a copy of its token; the counters are shared by reference, hence
        // atomic, and outlive the threads because of the join below.
        threads.emplace_back([&, token = churner.Token] {
            for (int round = 0; round < kRounds; ++round) {
                try {
                    RawTlsConnection leaving(server_.Endpoint());
                    if (leaving.UpgradeToSocket(token) != "HTTP/1.1 101 Switching Protocols") {
                        ++upgradesRefused;
                    }
                    leaving.SendCloseFrameAndDrop();
                    const std::string answer = Exchange(
                        "GET /healthz HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
                    if (answer.substr(0, 12) != "HTTP/1.1 200") ++refused;
                } catch (const std::exception&) {
                    // A failed connection counts like a wrong answer. Letting the exception leave
                    // the thread function would end the whole test program.
                    ++refused;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(refused, 0) << "connections were closed before they were answered";
    EXPECT_EQ(upgradesRefused, 0);
    EXPECT_TRUE(staying.Request("ping", json::object()).contains("pong"))
        << "the staying socket still answers";
}

// The payload of a token, decoded without the key as a client does.
json TokenPayload(const std::string& token) {
    // The payload lies between the first and last dot: in "aa.bbb.cc" they are at 2 and 6, so
    // substr(3, 3) gives "bbb".
    const auto first = token.find('.'), last = token.rfind('.');
    return json::parse(*engine::Base64UrlDecode(token.substr(first + 1, last - first - 1)));
}

// Refresh rotates: new unique tokens each time, a spent refresh token is refused, and
// spending one twice revokes its chain (the renewal it gave too), not the user's
// other sessions.
TEST_F(ServerRobustness, RefreshRotatesAndAReusedTokenRevokesItsChain) {
    // Parsing without exceptions lets a body that is not JSON come back as a discarded value, so
    // the status can still be checked.
    auto refresh = [&](const std::string& token) {
        const auto result = http_->Post("/v1/account/session/refresh",
                                        load::ServerKeyAuthorization("tesqmib-rawol-x4hj"),
                                        json{{"refreshToken", token}}.dump());
        return std::make_pair(result.Status, json::parse(result.Body, nullptr, false));
    };
    // Two logins of one device give one user two separate sessions; the second is the control that
    // must outlive the first one's revocation.
    const TestUser first = AuthenticateDevice(*http_, "device-rotate-0001");
    const TestUser other = AuthenticateDevice(*http_, "device-rotate-0001");
    const auto [renewedStatus, renewed] = refresh(first.RefreshToken);
    ASSERT_EQ(renewedStatus, 200);
    const std::string ids[] = {
        TokenPayload(first.Token)["jti"], TokenPayload(first.RefreshToken)["jti"],
        TokenPayload(renewed["token"])["jti"], TokenPayload(renewed["refreshToken"])["jti"],
        TokenPayload(other.RefreshToken)["jti"]};
    // A set drops duplicates, so its size is 5 only when all five ids differ.
    EXPECT_EQ(std::set<std::string>(std::begin(ids), std::end(ids)).size(), std::size(ids))
        << "every token has an id of its own";
    EXPECT_NE(renewed["refreshToken"], first.RefreshToken);

    // The chain is now first, renewed, again. Its newest token has to exist before the first is
    // reused, to show that revocation reaches forward.
    const auto [again, againBody] = refresh(renewed["refreshToken"]);
    ASSERT_EQ(again, 200) << "each new refresh token renews once more, as clients chain them";
    const auto [reused, reusedBody] = refresh(first.RefreshToken);
    EXPECT_EQ(reused, 401);
    EXPECT_EQ(reusedBody["error"]["code"], "unauthorized");
    // This token was never spent itself, so the 401 can come only from the reuse above.
    EXPECT_EQ(refresh(againBody["refreshToken"]).first, 401) << "the chain is revoked";
    EXPECT_EQ(refresh(other.RefreshToken).first, 200) << "another session of the user stays";
}

// The data folder is its user's alone, even when it was made looser before the start,
// and the database keeps no device id that could log a user in.
TEST_F(ServerRobustness, TheDataFolderIsPrivateAndKeepsNoDeviceId) {
    if (server_.Storage().Backend != StorageBackend::Sqlite) {
        GTEST_SKIP() << "the SQLite file in the data folder";
    }
    const std::string device = "device-private-0001";
    const TestUser user = AuthenticateDevice(*http_, device);
    const std::filesystem::path folder = server_.Config().DataDir;
    std::filesystem::permissions(folder / "velmora.sqlite3", std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    server_.Restart();
    load::HttpClient http(server_.Endpoint());
    EXPECT_EQ(AuthenticateDevice(http, device).UserId, user.UserId) << "the device still logs in";
    auto mode = [](const std::filesystem::path& path) {
        return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
    };
    EXPECT_EQ(mode(folder), std::filesystem::perms::owner_all);
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.insert(entry.path().filename().string());
        EXPECT_EQ(mode(entry.path()),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << entry.path();
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(device), std::string::npos) << entry.path();
    }
    for (const char* expected : {"velmora.sqlite3", "velmora.sqlite3-wal", "velmora.sqlite3-shm"}) {
        EXPECT_EQ(files.count(expected), 1u) << expected;
    }
}

// A join whose seat needs the user's items from storage while storage is held: the other
// sockets are answered meanwhile, and the join is answered, in full, once storage is free.
TEST_F(ServerRobustness, AJoinWaitingForStorageHoldsUpNoOtherSocket) {
    using namespace std::chrono_literals;
    const TestUser host = AuthenticateDevice(*http_, "device-host-held-01");
    const TestUser guest = AuthenticateDevice(*http_, "device-guest-held-01");
    const auto [status, room] =
        CallRpc(*http_, host, "create_private_room", R"({"players":2,"mode":"one_vs_one"})");
    ASSERT_EQ(status, 200);
    const std::string matchId = room.value("matchId", "");
    TestSocket other(loop_, server_.Endpoint(), host.Token);
    ASSERT_TRUE(other.Request("ping", json::object()).contains("pong"));
    auto joinAnswer = [](const json& m) { return m.value("cid", "") == "join"; };
    std::optional<TestSocket> joining;
    {
        const HeldDatabase held(server_.Storage());
        joining.emplace(loop_, server_.Endpoint(), guest.Token);
        ASSERT_TRUE(joining->Connected()) << joining->ConnectError();
        joining->SendEnvelope({{"cid", "join"}, {"match_join", {{"matchId", matchId}}}});
        // Time for the join to reach the server before the ping does.
        std::this_thread::sleep_for(200ms);
        // The server gives up on a held database after 5 s: a network thread waiting for
        // storage would answer the ping only then.
        other.SendEnvelope({{"cid", "ping"}, {"ping", json::object()}});
        EXPECT_TRUE(other.Wait([](const json& m) { return m.value("cid", "") == "ping"; }, 3s))
            << "the ping waited for storage";
        EXPECT_FALSE(joining->Wait(joinAnswer, 0ms)) << "answered before its items were read";
    }
    const auto joined = joining->Wait(joinAnswer);
    ASSERT_TRUE(joined.has_value());
    EXPECT_EQ(joined->value("match", json()).value("matchId", ""), matchId) << *joined;
}

}  // namespace
}  // namespace velmora::server::testing
