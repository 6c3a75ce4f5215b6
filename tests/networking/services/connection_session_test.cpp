/*
 * Checks how the client gets and keeps its identity, session and socket. A test starts a server,
 * builds a client on it and awaits InitializeAsync, which leaves a device id and a token in the
 * store and an open socket behind Socket(). The restart tests build a second client on the folder
 * of a destroyed first one, so files are all that passes between the two clients, while the server
 * keeps running and still knows the account. The remaining tests look at repeated or concurrent
 * calls, calls made before authentication, and servers whose certificate does not verify.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "networking/client/game_server_error.hpp"
#include "protocol/home_records.hpp"
#include "protocol/mission_records.hpp"
#include "protocol/profile_records.hpp"
#include "protocol/push_records.hpp"
#include "protocol/room_records.hpp"
#include "server/net/self_signed_certificate.hpp"
#include "tests/networking/support/client_app.hpp"
#include "tests/networking/support/recording_relay.hpp"

namespace velmora::networking::testing {
namespace {

TEST(ConnectionSessionTest, FirstStartCreatesDeviceGuestAndToken) {
    TestServer server;
    ClientApp client(server);
    QuorviGameService& quorvi = client.Quorvi();
    client.Await(quorvi.InitializeAsync());

    EXPECT_TRUE(quorvi.Initialized());
    const std::string deviceId = client.Store().GetString(QuorviGameService::GuestDeviceKey);
    // regex_match has to cover the whole string, so 31 digits, capital letters or dashes would
    // fail.
    EXPECT_TRUE(std::regex_match(deviceId, std::regex("[0-9a-f]{32}"))) << deviceId;
    // An ASSERT, because the lines below dereference the session.
    ASSERT_NE(quorvi.Session(), nullptr);
    EXPECT_TRUE(quorvi.Session()->Created());
    // A restart can reuse just what was stored, so the stored token has to equal the live one.
    EXPECT_EQ(client.Store().GetString(QuorviGameService::SessionKey),
              quorvi.Session()->AuthToken());
    ASSERT_NE(quorvi.Socket(), nullptr);
    EXPECT_TRUE(quorvi.Socket()->IsConnected());
}

// The store is damaged and its last good copy is gone: the device id's own file still
// brings the player back to the same guest account, and both copies are whole again.
TEST(ConnectionSessionTest, TheGuestAccountSurvivesAnyDamageToTheStore) {
    // The name labels a failure through SCOPED_TRACE; the bytes become the whole content of
    // store.json.
    struct Damage {
        const char* name;
        std::string bytes;
    };
    // The cases fail at different depths: the first breaks off inside a string, while the last is
    // well-formed JSON with the right key but an int where the device id should be a string, so
    // parsing alone does not reveal it. In the garbage case the space after \x7f ends the hex
    // escape; a hex digit there would be read as part of it.
    const Damage damages[] = {
        {"truncated", R"({"version":1,"values":{"velmora.guest.device":{"type":"str)"},
        {"garbage", "\x01\x7f not a store \xff"},
        {"empty", ""},
        {"one wrong type", R"({"version":1,"values":{"velmora.guest.device":{"type":"int",)"
                           R"("value":7}}})"},
    };
    TestServer server;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Each case works in its own folder and with its own guest, so one kind of damage cannot
        // influence the next.
        const auto folder = NewClientFolder();
        std::string userId;
        std::string deviceId;
        {
            // The inner scope destroys the first client before the files are touched, so the
            // damage is done while no client is using the folder.
            ClientApp first(server, folder);
            first.Await(first.Quorvi().InitializeAsync());
            userId = first.Quorvi().Session()->UserId();
            deviceId = first.Store().GetString(QuorviGameService::GuestDeviceKey);
        }
        // Without this the store could be recovered from its backup, and the device id's own file
        // would not be put to the test. A missing backup is no error: remove then returns false.
        std::filesystem::remove(folder / "store.json.bak");
        // The temporary stream is closed at the end of this statement, so the bytes are written
        // before the second client opens the folder. Truncation is what makes the "empty" case a
        // file of length zero.
        std::ofstream(folder / "store.json", std::ios::binary | std::ios::trunc) << damage.bytes;

        ClientApp second(server, folder);
        second.Await(second.Quorvi().InitializeAsync());
        EXPECT_EQ(second.Quorvi().Session()->UserId(), userId);
        // The same user id together with Created() being false shows that the server recognised
        // the device and made no new account.
        EXPECT_FALSE(second.Quorvi().Session()->Created());
        EXPECT_EQ(second.Store().GetString(QuorviGameService::GuestDeviceKey), deviceId);
        std::filesystem::remove_all(folder);
    }
}

// A restarted app restores the stored token; it logs in again (same device, same account)
// only when the token would expire within five minutes.
TEST(ConnectionSessionTest, StoredTokenIsReusedOnlyBeyondFiveMinutes) {
    struct Case {
        int sessionSeconds;
        bool reused;
    };
    // The two lifetimes lie a minute to either side of the 300 second limit: 240 seconds left is
    // too little and forces a login, 360 is enough for reuse. The second client has to start
    // within that spare minute, or the 360 second token would drop below the limit too.
    for (const Case c : {Case{4 * 60, false}, Case{6 * 60, true}}) {
        SCOPED_TRACE(c.sessionSeconds);
        // The token lifetime belongs to the server's configuration, so each case needs a server of
        // its own.
        TestServer server(
            [&](server::ServerConfig& config) { config.SessionSeconds = c.sessionSeconds; });
        const auto folder = NewClientFolder();
        std::string userId;
        std::string token;
        {
            ClientApp first(server, folder);
            first.Await(first.Quorvi().InitializeAsync());
            userId = first.Quorvi().Session()->UserId();
            token = first.Quorvi().Session()->AuthToken();
        }
        ClientApp second(server, folder);
        second.Await(second.Quorvi().InitializeAsync());
        const Session* session = second.Quorvi().Session();
        EXPECT_EQ(session->UserId(), userId);
        // A restored session carries no refresh token; an authenticated one does.
        EXPECT_EQ(session->RefreshToken().empty(), c.reused);
        // A new login is checked through its refresh token above; the tokens are compared just for
        // the reuse case, where they must be identical.
        if (c.reused) {
            EXPECT_EQ(session->AuthToken(), token);
        }
        EXPECT_FALSE(session->Created());
        std::filesystem::remove_all(folder);
    }
}

TEST(ConnectionSessionTest, SecondInitializeDoesNothing) {
    TestServer server;
    ClientApp client(server);
    client.Await(client.Quorvi().InitializeAsync());
    // The addresses are kept so that a socket or session replaced by the second call shows up as a
    // different pointer.
    const RealtimeSocket* socket = client.Quorvi().Socket();
    const Session* session = client.Quorvi().Session();
    int ready = 0;
    // Subscribed after the first initialization, so a count above zero can come just from the
    // second one.
    engine::EventSubscription<RealtimeSocket&> counting(client.Quorvi().SocketReady,
                                                        [&](RealtimeSocket&) { ++ready; });
    client.Await(client.Quorvi().InitializeAsync());
    EXPECT_EQ(client.Quorvi().Socket(), socket);
    EXPECT_EQ(client.Quorvi().Session(), session);
    EXPECT_EQ(ready, 0);
}

// The server drops the service's socket (a second socket of the same user replaces it);
// two concurrent EnsureSocketAsync calls then open exactly one new socket.
TEST(ConnectionSessionTest, ConcurrentEnsureSocketOpensOneSocket) {
    TestServer server;
    ClientApp client(server);
    QuorviGameService& quorvi = client.Quorvi();
    client.Await(quorvi.InitializeAsync());
    std::vector<std::string> lost;
    engine::EventSubscription<const std::string&> lostSubscription(
        quorvi.ConnectionLost, [&](const std::string& reason) { lost.push_back(reason); });

    // This socket bypasses the service but uses its session, so to the server it is a second
    // connection of the same user.
    RealtimeSocket intruder(server.ClientSettings());
    client.Await(intruder.ConnectAsync(*quorvi.Session()));
    // The loss reaches the client while frames run; until then the service still holds a socket
    // that looks connected.
    ASSERT_TRUE(client.PumpUntil([&] { return !quorvi.Socket()->IsConnected(); }));
    ASSERT_EQ(lost, std::vector<std::string>{"replaced"});

    int ready = 0;
    engine::EventSubscription<RealtimeSocket&> counting(quorvi.SocketReady,
                                                        [&](RealtimeSocket&) { ++ready; });
    // Both calls are made before either is awaited, so the second arrives while the first is still
    // connecting. Awaiting the first one here would test two calls in sequence instead.
    auto first = quorvi.EnsureSocketAsync();
    auto second = quorvi.EnsureSocketAsync();
    client.Await(std::move(first));
    client.Await(std::move(second));
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(quorvi.Socket()->IsConnected());
    // Replacing the stale socket raised no second loss.
    EXPECT_EQ(lost.size(), 1u);
}

TEST(ConnectionSessionTest, EveryOperationBeforeAuthenticationFailsAndSendsNothing) {
    TestServer server;
    RecordingRelay relay(server.Port());
    ClientApp client(server);
    QuorviGameService& quorvi = client.Quorvi();
    // The traffic is routed through the relay so that a request sent by mistake would be recorded.
    // InitializeAsync is left out on purpose: there is no session yet.
    quorvi.Configure(server.PlainSettings(relay.Port()));
    using Operation = std::function<engine::Task<>()>;
    // Operations with a result are wrapped in coroutines to give them all the type Task<>. A
    // coroutine lambda reads its captures from the closure, not from its own frame, so the
    // closures in this vector have to outlive the tasks made from them.
    const std::vector<std::pair<const char*, Operation>> operations = {
        {"EnsureSocketAsync", [&] { return quorvi.EnsureSocketAsync(); }},
        {"LinkGoogleAsync", [&] { return quorvi.LinkGoogleAsync("token"); }},
        {"LinkAppleAsync", [&] { return quorvi.LinkAppleAsync("token"); }},
        {"player_home", [&]() -> engine::Task<> { co_await quorvi.GetPlayerHomeAsync(); }},
        {"claim_mission", [&]() -> engine::Task<> { co_await quorvi.ClaimMissionAsync("m"); }},
        {"profile_get", [&]() -> engine::Task<> { co_await quorvi.GetProfileAsync(); }},
        {"push_register",
         [&]() -> engine::Task<> {
             co_await quorvi.RegisterPushTokenAsync("t", "android", "English");
         }},
        {"join_room_by_code",
         [&]() -> engine::Task<> { co_await quorvi.FindRoomByCodeAsync("ABC"); }},
        {"StartMatchmakingAsync",
         [&]() -> engine::Task<> {
             co_await quorvi.StartMatchmakingAsync(2, "one_vs_one", false);
         }},
        {"JoinMatchAsync", [&]() -> engine::Task<> { co_await quorvi.JoinMatchAsync("m_1"); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        auto task = operation();
        // No frame has run since the call, so the refusal has to happen at once, before anything
        // is awaited. The exception is held in the task and thrown by Result().
        ASSERT_TRUE(task.IsDone());
        try {
            task.Result();
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "Quorvi session is not ready.");
        }
    }
    EXPECT_EQ(quorvi.Socket(), nullptr);
    // Gives a stray request time to reach the relay before the list is read.
    client.Settle(0.05);
    EXPECT_TRUE(relay.Requests().empty());
}

// The socket trusts only the configured anchor (or the system store): a server whose
// certificate it cannot verify is refused during the handshake.
TEST(ConnectionSessionTest, SocketRefusesAServerItCannotVerify) {
    TestServer server;
    ClientApp client(server);
    // A valid session leaves the certificate as the reason for the refusal.
    client.Await(client.Quorvi().InitializeAsync());
    const auto otherCert = client.DataFolder() / "other-cert.pem";
    server::WriteSelfSignedCertificate(otherCert, client.DataFolder() / "other-key.pem");

    for (const std::string& anchor : {otherCert.string(), std::string()}) {
        SCOPED_TRACE(anchor.empty() ? "system store" : "another certificate");
        GameServerSettings settings = server.ClientSettings();
        settings.trustAnchorFile = anchor;
        RealtimeSocket socket(settings);
        try {
            client.Await(socket.ConnectAsync(*client.Quorvi().Session()));
            ADD_FAILURE() << "connected to an unverified server";
        } catch (const GameServerError& error) {
            // The text is checked because a refused connection or a failed login would also leave
            // the socket closed. An exception of another type is not caught here and fails the
            // test.
            EXPECT_NE(std::string(error.what()).find("TLS handshake failed"), std::string::npos)
                << error.what();
        }
        EXPECT_FALSE(socket.IsConnected());
    }
}

}  // namespace
}  // namespace velmora::networking::testing
