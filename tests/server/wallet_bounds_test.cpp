/*
 * Runs a real server process with a configured starting sum and checks the wallet's upper bound
 * from two sides: the start is refused when the sum itself is too large, and a later credit is
 * refused when it would pass the bound. Requests go over HTTP, and an audit after the stop must
 * find nothing wrong.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/storage/storage.hpp"
#include "tests/server/server_process.hpp"
#include "tests/server/test_server.hpp"
#include "tests/support/test_clock.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

TEST(WalletBounds, TheServerRefusesToStartWithAStartingSumPastTheLargestBalance) {
    ServerProcess server;
    server.UseConfig("[economy]\nstarting_coins = 9223372036854775807\n");
    EXPECT_THROW(server.Start(), std::runtime_error);
}

// An account 10 coins below the largest balance: the 50 coins of the daily login are
// refused with nothing written (the claim stays open), a purchase still charges, and once
// there is room the same claim pays.
TEST(WalletBounds, ACreditPastTheLargestBalanceIsRefusedAndWritesNothing) {
    constexpr std::int64_t kStart = kLargestBalance - 10;
    ServerProcess server;
    server.UseConfig("[economy]\nstarting_coins = " + std::to_string(kStart) + "\n");
    server.SetClock(velmora::testing::kTestProgressionMoment);
    server.Start();
    {
        load::HttpClient http(server.Endpoint());
        const TestUser user = AuthenticateDevice(http, "device-wallet-bounds");
        const auto coins = [&] {
            return CallRpc(http, user, "store_catalog").second["wallet"]["coins"];
        };
        // Asked twice, because a first refusal that marked the day as claimed would make the
        // second answer differ. The sum would be 50 - 10 = 40 coins past the bound.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto [status, refusal] = CallRpc(http, user, "claim_daily_login");
            EXPECT_EQ(status, 409) << refusal.dump();
            EXPECT_EQ(refusal["error"]["code"], "balance_limit");
            EXPECT_EQ(coins(), kStart);
        }
        const auto [bought, store] =
            CallRpc(http, user, "store_purchase", json{{"itemId", "card_royal"}}.dump());
        ASSERT_EQ(bought, 200) << store.dump();
        // The purchase costs 120, which leaves the balance 130 below the bound, so the 50 coins
        // now fit and end 80 below it.
        EXPECT_EQ(store["wallet"]["coins"], kStart - 120);
        const auto [claimed, login] = CallRpc(http, user, "claim_daily_login");
        ASSERT_EQ(claimed, 200) << login.dump();
        EXPECT_FALSE(login["alreadyClaimed"]);
        EXPECT_EQ(login["coins"], 50);
        EXPECT_EQ(coins(), kStart - 120 + 50);
    }
    server.Stop();
    std::string report;
    EXPECT_EQ(server.Audit(report), 0) << report;
}

}  // namespace
}  // namespace velmora::server::testing
