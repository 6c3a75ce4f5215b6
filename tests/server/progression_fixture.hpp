#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/server/server_process.hpp"
#include "tests/server/test_server.hpp"

namespace velmora::server::testing {

// Moments of the shipped rules (server/rules): 2026-12-01 12:00 UTC, an even day (its
// missions are play_3, win_1, capture_5) in the first days of the season, before any event.
inline constexpr std::int64_t kDay = 86400;
inline constexpr std::int64_t kSeasonDay = 1796083200 + kDay / 2;
inline constexpr int kStartingCoins = 500;
inline constexpr int kStartingGems = 10;
inline constexpr int kWinCoins = 50, kPlayCoins = 15;

// velmora-server as a child process whose progression clock the test moves.
class ProgressionFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // These tests move progression by matches given up at once, many a day between the
        // same players: every match earns rewards here (the limits have tests of their own).
        server_.UseConfig("[economy]\nmin_rewarded_turns = 0\npair_matches_per_day = 0\n");
        server_.SetClock(kSeasonDay);
        server_.Start();
        http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
    }

    void Restart() {
        // A kill gives the server no chance to finish its work, so what the next start finds is
        // what had already reached the disk. The client is rebuilt because its old connection
        // ended with the process.
        server_.Kill();
        server_.Start();
        http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
    }

    TestUser User(const std::string& device) { return AuthenticateDevice(*http_, device); }

    std::pair<int, nlohmann::json> Call(const TestUser& user, const std::string& id,
                                        const nlohmann::json& body = nlohmann::json::object()) {
        return CallRpc(*http_, user, id, body.dump());
    }
    nlohmann::json Ok(const TestUser& user, const std::string& id,
                      const nlohmann::json& body = nlohmann::json::object()) {
        auto [status, answer] = Call(user, id, body);
        // A wrong status is recorded but does not stop the test; the caller still receives the
        // body.
        EXPECT_EQ(status, 200) << id << " " << body.dump() << " -> " << answer.dump();
        return answer;
    }
    nlohmann::json Wallet(const TestUser& user) { return Ok(user, "profile_get")["wallet"]; }

    // A one-against-one room match through the socket that `loser` gives up.
    void PlayMatch(const TestUser& loser, const TestUser& winner) {
        load::ClientLoop loop(1);
        TestSocket sl(loop, server_.Endpoint(), loser.Token);
        TestSocket sw(loop, server_.Endpoint(), winner.Token);
        ASSERT_TRUE(sl.Connected() && sw.Connected());
        const nlohmann::json room =
            Ok(loser, "create_private_room", {{"players", 2}, {"mode", "one_vs_one"}});
        const std::string matchId = room.at("matchId");
        ASSERT_TRUE(sl.JoinMatch(matchId).contains("match"));
        ASSERT_TRUE(sw.JoinMatch(matchId).contains("match"));
        ASSERT_TRUE(sw.Wait([](const nlohmann::json& m) {
                          return m.contains("match_data") && m["match_data"]["opCode"] == 101 &&
                                 nlohmann::json::parse(
                                     m["match_data"]["data"].get<std::string>())["started"] == true;
                      }).has_value());
        sl.SendMatch(matchId, 5);
        ASSERT_TRUE(sw.WaitOp(107).has_value());
    }

    void ExpectAuditClean() {
        std::string report;
        EXPECT_EQ(server_.Audit(report), 0) << report;
    }

    // Declared before the client, so the client is destroyed while the server object still exists.
    ServerProcess server_;
    std::unique_ptr<load::HttpClient> http_;
};

}  // namespace velmora::server::testing
