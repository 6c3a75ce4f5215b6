#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/server/raw_tls_client.hpp"
#include "tests/server/test_server.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

class ServerRobustness : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.Start();
        http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
    }

    // The answer to one raw request on a fresh connection, read until the server closes.
    std::string Exchange(const std::string& request) {
        RawTlsConnection connection(server_.Endpoint());
        connection.Write(request);
        return connection.ReadToEnd();
    }

    TestServer server_;
    load::ClientLoop loop_{1};
    std::unique_ptr<load::HttpClient> http_;
};

TEST_F(ServerRobustness, MalformedRequestsAnswer400AndClose) {
    const std::string cases[] = {
        "GET /healthz\r\nHost: localhost\r\n\r\n",
        "GET /healthz HTTP/1.1\r\nHost localhost\r\n\r\n",
        "POST /v1/rpc/profile_get HTTP/1.1\r\nHost: localhost\r\nContent-Length: ten\r\n\r\n",
        "POST /v1/rpc/profile_get HTTP/1.1\r\nHost: localhost\r\nContent-Length: -5\r\n\r\n",
    };
    for (const std::string& request : cases) {
        const std::string answer = Exchange(request);
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 400") << request;
        const auto body = json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
        EXPECT_EQ(body["error"]["code"], "bad_request") << request;
        EXPECT_TRUE(body["error"]["message"].is_string()) << request;
    }
    EXPECT_EQ(Exchange("GET /healthz HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n")
                  .substr(0, 12),
              "HTTP/1.1 200");
}

}  // namespace
}  // namespace velmora::server::testing
