#include <gtest/gtest.h>

#include "networking/client/game_server_error.hpp"
#include "tests/networking/support/client_app.hpp"
#include "tests/networking/support/recording_relay.hpp"

namespace velmora::networking::testing {
namespace {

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
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }

    relay.AnswerWith("");
    relay.DropRequests(true);
    try {
        client.Await(quorvi.GetProfileAsync());
        ADD_FAILURE() << "no failure";
    } catch (const GameServerError& error) {
        EXPECT_NE(std::string(error.what()).find("could not be reached"), std::string::npos)
            << error.what();
    }

    relay.DropRequests(false);
    EXPECT_FALSE(client.Await(quorvi.GetProfileAsync()).userId.empty());
}

}  // namespace
}  // namespace velmora::networking::testing
