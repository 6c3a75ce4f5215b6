#include <gtest/gtest.h>

#include <csignal>
#include <nlohmann/json.hpp>

#include "tests/server/server_process.hpp"
#include "tests/server/test_server.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

// Starts a one-against-one room match between a and b and has a surrender; the
// server's test hook kills it right after the 107 is written. Returns the match id.
std::string SurrenderUntilKilled(ServerProcess& server, load::ClientLoop& loop,
                                 load::HttpClient& http, const TestUser& a, const TestUser& b) {
    TestSocket sa(loop, server.Endpoint(), a.Token), sb(loop, server.Endpoint(), b.Token);
    EXPECT_TRUE(sa.Connected() && sb.Connected()) << sa.ConnectError() << sb.ConnectError();
    const auto [status, room] =
        CallRpc(http, a, "create_private_room", R"({"players":2,"mode":"one_vs_one"})");
    EXPECT_EQ(status, 200);
    const std::string matchId = room.value("matchId", "");
    EXPECT_TRUE(sa.JoinMatch(matchId).contains("match"));
    EXPECT_TRUE(sb.JoinMatch(matchId).contains("match"));
    sa.SendMatch(matchId, 5);
    const auto ended = sb.WaitOp(107);
    EXPECT_TRUE(ended.has_value()) << "the end reached the other seat before the kill";
    EXPECT_EQ(server.WaitForSignal(), SIGKILL);
    return matchId;
}

// The worst moment for a crash: the players have been told the match ended, and the
// process dies at once. After the restart the match stays ended and the result counts.
TEST(DurableMatchEnd, AKillRightAfterTheEndLosesNeitherTheEndNorTheResult) {
    constexpr int kRounds = 5;
    ServerProcess server;
    load::ClientLoop loop(1);
    TestUser a, b;
    for (int round = 1; round <= kRounds; ++round) {
        server.Start(/*killAfterMatchEnd=*/true);
        std::string matchId;
        {
            load::HttpClient http(server.Endpoint());
            a = AuthenticateDevice(http, "device-alpha-crash");
            b = AuthenticateDevice(http, "device-bravo-crash");
            matchId = SurrenderUntilKilled(server, loop, http, a, b);
        }
        server.Start();
        load::HttpClient http(server.Endpoint());
        a = AuthenticateDevice(http, "device-alpha-crash");
        b = AuthenticateDevice(http, "device-bravo-crash");
        TestSocket sa(loop, server.Endpoint(), a.Token);
        EXPECT_EQ(sa.Request("match_join", {{"matchId", matchId}})["error"]["code"],
                  "match_not_found")
            << "round " << round << ": the ended match came back";
        const json winner = CallRpc(http, b, "profile_get").second;
        const json loser = CallRpc(http, a, "profile_get").second;
        EXPECT_EQ(winner["wins"], round) << "round " << round;
        EXPECT_EQ(loser["losses"], round) << "round " << round;
        server.Stop();
    }
}

}  // namespace
}  // namespace velmora::server::testing
