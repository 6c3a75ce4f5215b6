/*
 * Places a relay between the client and a test server, makes it misbehave, and checks which error
 * reaches the code awaiting the call. Each test points the client at the relay's port and
 * initialises it while traffic still passes, and only then turns a fault on. The first test covers
 * HTTP calls with unreadable answers and dropped requests; the second covers socket requests left
 * unanswered or cut off. What is checked is mostly the message text, since that is what the caller
 * has to explain the failure with.
 */
#include <gtest/gtest.h>

#include "networking/client/game_server_error.hpp"
#include "protocol/profile_records.hpp"
#include "protocol/room_records.hpp"
#include "tests/networking/support/client_app.hpp"
#include "tests/networking/support/recording_relay.hpp"

namespace velmora::networking::testing {
namespace {

// Content-Length is taken from the body's byte count, so even a nonsense body arrives as a
// complete HTTP answer and the failure comes from its content.
std::string Answer(const std::string& body, const std::string& status = "200 OK") {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Bad answers reach the caller as errors with a clear message; nothing crashes or hangs.
TEST(BadServerInputTest, UnreadableAnswersAndDroppedCallsFailTheCall) {
    TestServer server;
    RecordingRelay relay(server.Port());
    ClientApp client(server);
    client.Quorvi().Configure(server.PlainSettings(relay.Port()));
    client.Await(client.Quorvi().InitializeAsync());
    QuorviGameService& quorvi = client.Quorvi();

    struct Case {
        std::string answer;
        std::string message;
    };
    // The expected text depends on how far reading got: a body that is no JSON object names the
    // record type, a badly typed field names the field, an error status without a usable body
    // gives its number, and a proper error body gives its own message.
    const std::vector<Case> cases = {
        {Answer("not json at all"), "ProfileResponse"},
        {Answer(R"({"rating":"high"})"), "rating"},
        {Answer(R"([1,2,3])"), "ProfileResponse"},
        {Answer("oops", "500 Internal Server Error"), "HTTP 500"},
        {Answer(R"({"error":{"code":"unauthorized","message":"Token expired"}})",
                "401 Unauthorized"),
         "Token expired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        relay.AnswerWith(c.answer);
        try {
            client.Await(quorvi.GetProfileAsync());
            // A call that succeeds would otherwise leave the try block quietly and pass.
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }

    // The canned answer is cleared first, so the failure comes from the dropped request and the
    // later call can get a real profile.
    relay.AnswerWith("");
    relay.DropRequests(true);
    try {
        client.Await(quorvi.GetProfileAsync());
        ADD_FAILURE() << "no failure";
    } catch (const GameServerError& error) {
        EXPECT_NE(std::string(error.what()).find("could not be reached"), std::string::npos)
            << error.what();
    }

    // The same client has to work again once the relay behaves, which shows that the failures left
    // no lasting damage.
    relay.DropRequests(false);
    EXPECT_FALSE(client.Await(quorvi.GetProfileAsync()).userId.empty());
}

// A socket request that gets no answer fails after the request timeout; one whose
// connection drops fails at once. Both say what happened.
TEST(BadServerInputTest, UnansweredAndCutSocketRequestsFail) {
    TestServer server;
    RecordingRelay relay(server.Port());
    ClientApp client(server);
    GameServerSettings settings = server.PlainSettings(relay.Port());
    // The short timeout must be set before Configure, and it keeps the wait for the unanswered
    // join brief.
    settings.requestTimeoutSeconds = 0.3;
    client.Quorvi().Configure(settings);
    client.Await(client.Quorvi().InitializeAsync());
    // The room is created before frames are held, because its match id is needed for both joins.
    const std::string matchId =
        client.Await(client.Quorvi().CreatePrivateRoomAsync(2, "one_vs_one", false)).matchId;

    // Frames stay held for the rest of the test, so the second join is also still waiting when its
    // connection is cut.
    relay.HoldSocketFrames(true);
    try {
        client.Await(client.Quorvi().JoinMatchAsync(matchId));
        ADD_FAILURE() << "joined without an answer";
    } catch (const GameServerError& error) {
        EXPECT_STREQ(error.what(), "The game server did not answer in time.");
    }

    // The subscription begins after the timeout case, so the count covers only what the cut
    // causes.
    std::vector<std::string> lost;
    engine::EventSubscription<const std::string&> lostSubscription(
        client.Quorvi().ConnectionLost, [&](const std::string& reason) { lost.push_back(reason); });
    auto join = client.Quorvi().JoinMatchAsync(matchId);
    // This gives the request time to leave, yet stays well below the 0.3 second timeout, so the
    // cut is what ends the join.
    client.Settle(0.05);
    relay.DropConnections();
    try {
        client.Await(std::move(join));
        ADD_FAILURE() << "joined on a cut connection";
    } catch (const GameServerError& error) {
        EXPECT_NE(std::string(error.what()).find("The socket closed before the server answered"),
                  std::string::npos)
            << error.what();
    }
    // One cut must be reported once, and a failed join must not leave a current match behind.
    EXPECT_EQ(lost.size(), 1u);
    EXPECT_EQ(client.Quorvi().CurrentMatch(), nullptr);
}

}  // namespace
}  // namespace velmora::networking::testing
