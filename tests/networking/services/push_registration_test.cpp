/*
 * Checks that a push token is registered, kept and dropped as the player asks, by looking at the
 * calls the relay recorded, the client's store and the server's own push_status answer. The
 * fixture opens a session first, because registration does nothing without one; the last test
 * covers that case with a client that is never initialized. Status is itself a push_ call through
 * the relay, so the tests look at PushCalls before they ask for it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log_capture.hpp"
#include "tests/networking/support/client_app.hpp"
#include "tests/networking/support/recording_relay.hpp"

namespace velmora::networking::testing {
namespace {

class PushRegistrationTest : public ::testing::Test {
  protected:
    PushRegistrationTest() : relay(server.Port()), client(server, folder) {
        client.Quorvi().Configure(server.PlainSettings(relay.Port()));
        client.Await(client.Quorvi().InitializeAsync());
    }
    ~PushRegistrationTest() override { std::filesystem::remove_all(folder); }

    std::vector<RecordedRequest> PushCalls() {
        std::vector<RecordedRequest> calls;
        for (const auto& request : relay.Requests()) {
            if (request.target.starts_with("/v1/rpc/push_")) calls.push_back(request);
        }
        return calls;
    }

    nlohmann::json Status() {
        return nlohmann::json::parse(
            client.Await(client.Quorvi().CallRpcAsync("push_status", "{}")));
    }

    // Declared before the client, which receives it in its constructor.
    std::filesystem::path folder = NewClientFolder();
    TestServer server;
    RecordingRelay relay;
    ClientApp client;
};

TEST_F(PushRegistrationTest, RegistersTheTrimmedToken) {
    PushRegistrationService& push = client.Push();
    EXPECT_TRUE(push.Enabled());
    EXPECT_TRUE(client.Await(push.RegisterTokenAsync("  device-token-1 \t")));
    EXPECT_EQ(push.CurrentToken(), "device-token-1");
    ASSERT_EQ(PushCalls().size(), 1u);
    const auto body = nlohmann::json::parse(PushCalls().front().body);
    EXPECT_EQ(body["token"], "device-token-1");
    EXPECT_EQ(body["platform"], "android");
    EXPECT_EQ(body["appVersion"], "1.0.0");
    EXPECT_EQ(body["locale"], "English");
    EXPECT_EQ(Status()["registered"], true);
}

TEST_F(PushRegistrationTest, DisabledOrBlankRegistrationMakesNoCall) {
    PushRegistrationService& push = client.Push();
    // Nothing but blanks is left empty by the trimming, so there is no token to send. The disable
    // that follows has none to unregister, and the last attempt is refused because push is
    // switched off.
    EXPECT_FALSE(client.Await(push.RegisterTokenAsync(" \t ")));
    client.Await(push.DisableAsync());
    EXPECT_FALSE(push.Enabled());
    EXPECT_FALSE(client.Await(push.RegisterTokenAsync("device-token-2")));
    EXPECT_TRUE(PushCalls().empty());
    EXPECT_EQ(push.CurrentToken(), "");
}

TEST_F(PushRegistrationTest, DisableUnregistersAndClearsTheToken) {
    PushRegistrationService& push = client.Push();
    ASSERT_TRUE(client.Await(push.RegisterTokenAsync("device-token-3")));
    client.Await(push.DisableAsync());
    EXPECT_EQ(push.CurrentToken(), "");
    EXPECT_FALSE(client.Store().Has(PushRegistrationService::TokenKey));
    // The unregister request carries the old token although the client has already forgotten it by
    // now.
    EXPECT_EQ(nlohmann::json::parse(PushCalls().back().body),
              (nlohmann::json{{"token", "device-token-3"}}));
    EXPECT_EQ(Status()["registered"], false);
}

TEST_F(PushRegistrationTest, DisableWhileOfflineLogsAndStillClearsTheToken) {
    PushRegistrationService& push = client.Push();
    ASSERT_TRUE(client.Await(push.RegisterTokenAsync("device-token-4")));
    engine::LogCapture log;
    // Stopped after the registration, so there is a token to unregister and the call for it must
    // fail.
    server.Stop();
    client.Await(push.DisableAsync());
    EXPECT_TRUE(log.Contains(spdlog::level::warn, "Push unregister failed: "));
    EXPECT_EQ(push.CurrentToken(), "");
    EXPECT_FALSE(push.Enabled());

    // Enabling only turns the switch back on; the cleared token does not return.
    push.Enable();
    EXPECT_TRUE(push.Enabled());
    EXPECT_EQ(push.CurrentToken(), "");
}

TEST(PushWithoutSessionTest, NoSessionMeansNoNetworkWork) {
    TestServer server;
    ClientApp client(server);
    EXPECT_FALSE(client.Await(client.Push().RegisterTokenAsync("device-token-5")));
    // Plants a leftover token by hand: disabling must erase it even with no session to unregister
    // it with.
    client.Store().SetString(PushRegistrationService::TokenKey, "stale");
    client.Await(client.Push().DisableAsync());
    EXPECT_FALSE(client.Store().Has(PushRegistrationService::TokenKey));
}

}  // namespace
}  // namespace velmora::networking::testing
