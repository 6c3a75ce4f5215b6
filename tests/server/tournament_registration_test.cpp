/*
 * Runs a test server with its own tournament rules, lets many players race for few seats, then
 * checks the bracket and every wallet over the same RPCs. The rules file is written and named in
 * the config before Start. Players sign in one by one; only the registrations run in parallel, and
 * their results are read once every thread has ended.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "tests/server/test_server.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

// Twenty players press REGISTER twice at once for eight seats: the bracket fills exactly,
// every seated player paid once, and nobody else paid anything.
TEST(TournamentRegistration, ConcurrentRegistrationsNeverOverfillOrChargeTwice) {
    TestServer server;
    const std::filesystem::path rules = server.Config().DataDir / "tournament.json";
    std::filesystem::create_directories(server.Config().DataDir);
    std::ofstream(rules) << json{{"version", 1},
                                 {"title", "Rush"},
                                 {"capacity", 8},
                                 {"entryCoins", 100},
                                 {"championCoins", 1},
                                 {"championGems", 0},
                                 {"resultDisplaySeconds", 1},
                                 {"joinTimeoutSeconds", 60},
                                 {"schedule", {{"opens", "after_completion"}}}}
                                .dump();
    server.Config().TournamentRulesFile = rules;
    server.Start();
    constexpr int kPlayers = 20;
    std::vector<TestUser> users;
    load::HttpClient http(server.Endpoint());
    for (int i = 0; i < kPlayers; ++i) {
        users.push_back(AuthenticateDevice(http, "device-rush-" + std::to_string(i)));
    }
    // The opening is polled for: 500 tries with 10 ms between them allow about five seconds, plus
    // the time of the calls.
    for (int tries = 0; CallRpc(http, users[0], "tournament_status").second["tournament"].is_null();
         ++tries) {
        ASSERT_LT(tries, 500) << "no tournament opened";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::atomic<int> seated{0};
    {
        // Leaving this block destroys the jthreads, which joins all 40, so seated is final when it
        // is read below.
        std::vector<std::jthread> presses;
        for (const TestUser& user : users) {
            for (int press = 0; press < 2; ++press) {
                // Each thread owns a copy of its user and a client of its own, so the presses
                // share only the server and the atomic counter.
                presses.emplace_back([&, user] {
                    load::HttpClient own(server.Endpoint());
                    const auto [status, answer] = CallRpc(own, user, "tournament_register");
                    if (status == 200) {
                        ++seated;
                    } else {
                        const std::string code = answer["error"]["code"];
                        EXPECT_TRUE(code == "tournament_full" || code == "already_registered")
                            << code;
                    }
                });
            }
        }
    }
    EXPECT_EQ(seated.load(), 8);
    const json tournament = CallRpc(http, users[0], "tournament_status").second["tournament"];
    ASSERT_EQ(tournament["participants"].size(), 8u);
    // A set drops repeats, so eight ids from eight participants means nobody holds two seats.
    std::set<std::string> inBracket;
    for (const json& p : tournament["participants"]) inBracket.insert(p["userId"]);
    EXPECT_EQ(inBracket.size(), 8u);
    for (const TestUser& user : users) {
        const json wallet = CallRpc(http, user, "store_catalog").second["wallet"];
        // An account that paid nothing holds 500 coins and entry costs 100, so a second charge
        // would show as 300.
        EXPECT_EQ(wallet["coins"], inBracket.count(user.UserId) ? 400 : 500) << user.UserId;
    }
}

}  // namespace
}  // namespace velmora::server::testing
