#include <gtest/gtest.h>

#include <barrier>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/progression_fixture.hpp"
#include "tests/support/test_sql.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

// Sets what a claim needs straight in the database of the running server (WAL lets both
// write): the counters of docs/progression.md and today's missions complete.
void MakeEverythingClaimable(const StorageLocation& database, const std::string& userId) {
    const std::string sql =
        "INSERT INTO progress_counters (account_id, key, value) VALUES"
        " ('" +
        userId + "', 'total:matches', 100), ('" + userId +
        "', 'season:season_embers:xp', 100000), ('" + userId +
        "', 'season:season_embers:premium', 1), ('" + userId + "', 'chest:victory_wins', 3), ('" +
        userId + "', 'chest:tournament_granted', 1), ('" + userId +
        "', 'chest:season_granted', 1);"
        " UPDATE daily_missions SET progress = target WHERE user_id = '" +
        userId + "';";
    velmora::testing::TestSql(database).Exec(sql);
}

struct Claim {
    const char* Procedure;
    json Body;
    std::int64_t Coins, Gems;  // what the one claim that pays pays
};

// Every claim procedure of the shipped rules, on kSeasonDay.
const std::vector<Claim>& Claims() {
    // The mission id carries its day, so the clock has to stay on kSeasonDay. The daily login and
    // the free chest need no prepared counter; the others rely on MakeEverythingClaimable. One
    // pass over the table pays 1110 coins and 20 gems.
    static const std::vector<Claim> claims = {
        {"claim_daily_login", json::object(), 50, 0},
        {"claim_mission", {{"id", "2026-12-01:play_3"}}, 100, 0},
        {"season_claim", {{"tier", 1}, {"track", "free"}}, 100, 0},
        {"season_claim", {{"tier", 1}, {"track", "premium"}}, 200, 5},
        {"chest_claim", {{"type", "free"}}, 40, 0},
        {"chest_claim", {{"type", "victory"}}, 120, 2},
        {"chest_claim", {{"type", "tournament"}}, 300, 10},
        {"chest_claim", {{"type", "season"}}, 150, 3},
        {"achievement_claim", {{"id", "first_steps:1"}}, 50, 0},
    };
    return claims;
}

// Whether an answer is the one that paid: a fresh claim, or an opened chest.
bool Paid(const Claim& claim, int status, const json& body) {
    if (status != 200) return false;
    if (std::string(claim.Procedure) == "chest_claim") return true;
    // A missing field reads as already claimed, so an answer without it does not count as a
    // payment.
    return body.value("alreadyClaimed", true) == false;
}

// A repeated claim answers alreadyClaimed, or for a chest that is gone chest_not_ready.
bool RefusedAsTaken(const Claim& claim, int status, const json& body) {
    if (std::string(claim.Procedure) == "chest_claim") {
        return status == 409 && body["error"]["code"] == "chest_not_ready";
    }
    // Here a missing field reads as not claimed. With the opposite default in Paid, a malformed
    // 200 answer to a claim other than a chest is neither paid nor refused, and the test fails.
    return status == 200 && body.value("alreadyClaimed", false);
}

// What every client answered to the same call, all sent at once.
std::vector<std::pair<int, json>> AllAtOnce(
    const std::vector<std::unique_ptr<load::HttpClient>>& clients, const TestUser& user,
    const std::string& procedure, const std::string& body) {
    std::vector<std::pair<int, json>> answers(clients.size());
    std::barrier start(static_cast<std::ptrdiff_t>(clients.size()));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            answers[i] = CallRpc(*clients[i], user, procedure, body);
        });
    }
    for (std::thread& thread : threads) thread.join();
    return answers;
}

using ProgressionClaims = ProgressionFixture;

class ConcurrentClaims : public ProgressionClaims {
  protected:
    // Every claim of Claims() made by every client at once, for a user who may make each:
    // one pays what the claim pays, every other is refused as taken.
    void ClaimEachOnceAtOnce(const std::vector<std::unique_ptr<load::HttpClient>>& clients,
                             const TestUser& user, const std::string& context) {
        MakeEverythingClaimable(server_.Storage(), user.UserId);
        json wallet = Wallet(user);
        for (const Claim& claim : Claims()) {
            const std::string body = claim.Body.dump();
            int paid = 0;
            const auto results = AllAtOnce(clients, user, claim.Procedure, body);
            for (const auto& [status, answer] : results) {
                if (Paid(claim, status, answer)) {
                    ++paid;
                } else {
                    EXPECT_TRUE(RefusedAsTaken(claim, status, answer))
                        << claim.Procedure << " " << body << " " << answer.dump();
                }
            }
            EXPECT_EQ(paid, 1) << claim.Procedure << " " << body << " " << context;
            const json after = Wallet(user);
            EXPECT_EQ(after["coins"].get<std::int64_t>() - wallet["coins"].get<std::int64_t>(),
                      claim.Coins)
                << claim.Procedure << " " << body;
            EXPECT_EQ(after["gems"].get<std::int64_t>() - wallet["gems"].get<std::int64_t>(),
                      claim.Gems)
                << claim.Procedure << " " << body;
            // Every answer that is not an error carries the balance the paying claim left:
            // the first to commit pays, and the others read its result.
            for (const auto& [status, answer] : results) {
                if (status == 200) {
                    EXPECT_EQ(answer["wallet"], after) << claim.Procedure << " " << body;
                }
            }
            wallet = after;
        }
    }
};

TEST_F(ConcurrentClaims, OneHundredConcurrentIdenticalClaimsPayOnce) {
    constexpr int kRepeats = 20;
    constexpr int kConcurrent = 100;
    std::vector<std::unique_ptr<load::HttpClient>> clients;
    for (int i = 0; i < kConcurrent; ++i) {
        clients.push_back(std::make_unique<load::HttpClient>(server_.Endpoint()));
    }
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        const TestUser user = User("device-claims-" + std::to_string(repeat));
        Ok(user, "player_home");
        ClaimEachOnceAtOnce(clients, user, "repeat " + std::to_string(repeat));
    }
    ExpectAuditClean();
}

// Two servers on one database, as behind a load balancer: a hundred identical purchases at
// once, then a hundred of each identical claim, half sent to each server, are each paid once.
TEST_F(ConcurrentClaims, TwoServersSharingOneDatabasePayEachPurchaseAndClaimOnce) {
    ServerProcess second(ServerProcess::SharingDataOf{server_});
    second.Start();
    constexpr int kConcurrent = 100;
    std::vector<std::unique_ptr<load::HttpClient>> clients;
    for (int i = 0; i < kConcurrent; ++i) {
        clients.push_back(
            std::make_unique<load::HttpClient>(i % 2 ? second.Endpoint() : server_.Endpoint()));
    }
    const TestUser user = User("device-two-servers");
    Ok(user, "player_home");
    const json before = Wallet(user);
    int charged = 0;
    json paidWallet;
    for (const auto& [status, answer] :
         AllAtOnce(clients, user, "store_purchase", R"({"itemId":"pawn_ember"})")) {
        ASSERT_EQ(status, 200) << answer.dump();
        if (!answer["alreadyOwned"].get<bool>()) {
            ++charged;
            paidWallet = answer["wallet"];
        }
    }
    EXPECT_EQ(charged, 1);
    EXPECT_EQ(Wallet(user), paidWallet) << "charged more than once";
    EXPECT_LT(paidWallet["coins"].get<std::int64_t>(), before["coins"].get<std::int64_t>());
    EXPECT_EQ(velmora::testing::TestSql(server_.Storage())
                  .Int("SELECT COUNT(*) FROM inventory WHERE item_id = 'pawn_ember'"),
              1);
    ClaimEachOnceAtOnce(clients, user, "on two servers");
    second.Stop();
    ExpectAuditClean();
}

// Matches and claims in a random order, the server killed at random moments (during a
// claim, or right after a surrender): the audit finds every balance equal to its ledger and
// every reward paid by one claim, and each claim key is paid at most once.
TEST_F(ProgressionClaims, RandomMatchesAndClaimsWithKillsLeaveTheAuditClean) {
    std::mt19937 random(20261224);
    std::vector<TestUser> players;
    for (int i = 0; i < 3; ++i) players.push_back(User("device-claims-kill-" + std::to_string(i)));
    std::int64_t now = kSeasonDay;
    for (int step = 0; step < 200; ++step) {
        const int act = std::uniform_int_distribution(0, 99)(random);
        const bool kill = std::uniform_int_distribution(0, 99)(random) < 15;
        const TestUser& player = players[std::uniform_int_distribution(0, 2)(random)];
        if (act < 10) {
            now += std::uniform_int_distribution<std::int64_t>(3600, 2 * kDay)(random);
            server_.SetClock(now);
        } else if (act < 35) {
            const TestUser& other = players[(&player - players.data() + 1) % players.size()];
            PlayMatch(player, other);
            if (kill) Restart();
        } else {
            const std::vector<json> missions =
                Ok(player, "player_home")["dailyMissions"]["missions"];
            std::vector<std::pair<std::string, json>> claims = {
                {"claim_daily_login", json::object()},
                {"season_claim", {{"tier", 1}, {"track", "free"}}},
                {"chest_claim", {{"type", "free"}}},
                {"chest_claim", {{"type", "victory"}}},
                {"chest_claim", {{"type", "season"}}},
                {"achievement_claim", {{"id", "first_steps:1"}}},
                {"achievement_claim", {{"id", "victor:1"}}},
            };
            for (const json& mission : missions)
                claims.push_back({"claim_mission", {{"id", mission["id"]}}});
            const auto& [procedure, body] =
                claims[std::uniform_int_distribution<std::size_t>(0, claims.size() - 1)(random)];
            if (kill) {
                std::jthread claimer([endpoint = server_.Endpoint(), player, procedure, body] {
                    try {
                        load::HttpClient http(endpoint);
                        CallRpc(http, player, procedure, body.dump());
                    } catch (const std::exception&) {
                        // the kill cut the call: that is the point
                    }
                });
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution(0, 3000)(random)));
                Restart();
                claimer.join();
            }
            const auto [status, answer] = Call(player, procedure, body);
            EXPECT_TRUE(status == 200 || status == 409 || status == 403) << answer.dump();
        }
    }
    server_.Stop();
    ExpectAuditClean();
    EXPECT_EQ(velmora::testing::TestSql(server_.Storage())
                  .Int("SELECT COUNT(*) FROM (SELECT account_id, operation_key FROM"
                       " ledger GROUP BY account_id, currency, operation_key"
                       " HAVING COUNT(*) > 1) AS twice"),
              0);
}

}  // namespace
}  // namespace velmora::server::testing
