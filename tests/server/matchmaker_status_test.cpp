#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/server/test_server.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

// 5 s at the test server's tick rate (a server second is 5 ticks of 10 ms).
constexpr int kBotFillSeconds = 100;

json FourPlayerTicket() {
    return {
        {"query", "+properties.mode:four_player +properties.queue:casual"},
        {"minCount", 4},
        {"maxCount", 4},
        {"stringProperties",
         {{"mode", "four_player"}, {"queue", "casual"}, {"ranked", "false"}, {"region", "global"}}},
        {"numericProperties", {{"skill", 1000}}}};
}

// The next matchmaker_status push that reports `found` players.
json Status(TestSocket& socket, int found) {
    const auto push = socket.Wait([found](const json& m) {
        return m.contains("matchmaker_status") && m["matchmaker_status"]["found"] == found;
    });
    EXPECT_TRUE(push.has_value()) << "no status with " << found << " found";
    return push ? (*push)["matchmaker_status"] : json::object();
}

// Two players in a quick four-player search are each told that two are found, the
// widening's new ticket keeps the wait of the search, and the server's bots fill the match.
TEST(MatchmakerStatus, BothWaitingPlayersSeeTwoFoundAndTheWaitSurvivesARequeue) {
    TestServer server;
    server.Config().FourPlayerBotFillSeconds = kBotFillSeconds;
    server.Start();
    load::ClientLoop loop{1};
    load::HttpClient http(server.Endpoint());
    const TestUser a = AuthenticateDevice(http, "device-status-a");
    const TestUser b = AuthenticateDevice(http, "device-status-b");
    TestSocket sa(loop, server.Endpoint(), a.Token), sb(loop, server.Endpoint(), b.Token);

    const json first = sa.Request("matchmaker_add", FourPlayerTicket())["matchmaker_ticket"];
    const json alone = Status(sa, 1);
    EXPECT_EQ(alone["ticket"], first["ticket"]);
    EXPECT_EQ(alone["size"], 4);
    EXPECT_EQ(alone["botFillSeconds"], kBotFillSeconds);
    // Some server seconds pass before b comes, so that a's wait is more than none.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    sb.Request("matchmaker_add", FourPlayerTicket());
    const json toldA = Status(sa, 2), toldB = Status(sb, 2);
    EXPECT_EQ(toldB["size"], 4);
    // b's group waits as long as a, who queued first.
    EXPECT_GE(toldB["waitedSeconds"].get<double>(), alone["waitedSeconds"].get<double>());

    // The client widens a casual search by removing its ticket and queuing a new one.
    sa.Request("matchmaker_remove", {{"ticket", first["ticket"]}});
    const json second = sa.Request("matchmaker_add", FourPlayerTicket())["matchmaker_ticket"];
    const json requeued = Status(sa, 2);
    EXPECT_EQ(requeued["ticket"], second["ticket"]);
    EXPECT_GE(requeued["waitedSeconds"].get<double>(), toldA["waitedSeconds"].get<double>())
        << "the new ticket keeps the search's wait, so the fill comes at the set time";

    for (TestSocket* socket : {&sa, &sb}) {
        const auto matched =
            socket->Wait([](const json& m) { return m.contains("matchmaker_matched"); });
        ASSERT_TRUE(matched.has_value());
        EXPECT_EQ((*matched)["matchmaker_matched"]["users"].size(), 4u);
    }
}

// A search cancelled and started again much later waits from its new start; a ticket that
// is no longer queued is told nothing more.
TEST(MatchmakerStatus, ASearchStartedAgainLaterWaitsAfresh) {
    TestServer server;
    server.Config().FourPlayerBotFillSeconds = 0;
    server.Start();
    load::ClientLoop loop{1};
    load::HttpClient http(server.Endpoint());
    const TestUser a = AuthenticateDevice(http, "device-status-c");
    TestSocket sa(loop, server.Endpoint(), a.Token);

    const json first = sa.Request("matchmaker_add", FourPlayerTicket())["matchmaker_ticket"];
    EXPECT_EQ(Status(sa, 1)["botFillSeconds"], 0);
    sa.Request("matchmaker_remove", {{"ticket", first["ticket"]}});
    // 8 server seconds pass; a search resumes only within 5.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    sa.Request("matchmaker_add", FourPlayerTicket());
    EXPECT_EQ(Status(sa, 1)["waitedSeconds"].get<double>(), 0.0);
}

}  // namespace
}  // namespace velmora::server::testing
