#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "server/config/server_config.hpp"
#include "tests/server/server_process.hpp"
#include "tests/server/test_server.hpp"
#include "tests/support/test_sql.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

constexpr int kStartingCoins = 500, kStartingGems = 10, kWinCoins = 50, kPlayCoins = 15;

// What the test knows of one player: the items the server confirmed, the matches it
// confirmed ended, and the matches that were started at all (a kill may end one
// unconfirmed, and a restored match may still be finished by the bots later).
struct Player {
    TestUser User;
    std::string Device;
    std::set<std::string> Confirmed;
    int WinsConfirmed = 0, LossesConfirmed = 0, MatchesStarted = 0;
};

class EconomyUnderKills {
  public:
    explicit EconomyUnderKills(unsigned seed) : random_(seed) {
        // Every match pays here, also one given up at once and the same pair's many rooms: the
        // payouts are what the kills must not double or lose.
        server_.UseConfig("[economy]\nmin_rewarded_turns = 0\npair_matches_per_day = 0\n");
        server_.Start();
        Reconnect();
        for (int i = 0; i < 4; ++i) {
            Player player;
            player.Device = "device-economy-crash-" + std::to_string(i);
            player.User = AuthenticateDevice(*http_, player.Device);
            players_.push_back(std::move(player));
        }
        catalog_ = CallRpc(*http_, players_[0].User, "store_catalog").second["catalog"]["items"];
        items_.push_back("item_that_is_not_there");
        for (const json& item : catalog_) items_.push_back(item["id"]);
    }

    // One random act; with a small chance the server is killed while it runs, restarted,
    // and the act retried as a client would.
    void Step() {
        const int act = std::uniform_int_distribution(0, 99)(random_);
        const bool kill = std::uniform_int_distribution(0, 99)(random_) < 4;
        Player& player = players_[std::uniform_int_distribution<std::size_t>(0, 3)(random_)];
        const std::string item =
            items_[std::uniform_int_distribution<std::size_t>(0, items_.size() - 1)(random_)];
        if (act < 88) {
            const std::string procedure = act < 60 ? "store_purchase" : "store_equip";
            const std::string body = json{{"itemId", item}}.dump();
            if (kill) {
                KillDuring(
                    [&](load::HttpClient& http) { CallRpc(http, player.User, procedure, body); });
            }
            const auto [status, answer] = CallRpc(*http_, player.User, procedure, body);
            if (status == 200 && procedure == "store_purchase") player.Confirmed.insert(item);
        } else {
            Player& other = players_[(&player - players_.data() + 1) % players_.size()];
            PlayMatch(player, other, kill);
        }
    }

    void Check() {
        server_.Stop();
        std::string report;
        EXPECT_EQ(server_.Audit(report), 0) << report;
        server_.Start();
        Reconnect();
        for (Player& player : players_) CheckPlayer(player);
    }

    ServerProcess& Server() { return server_; }

  private:
    void Reconnect() { http_ = std::make_unique<load::HttpClient>(server_.Endpoint()); }

    // Runs `act` on a thread of its own and kills the server a random moment into it.
    void KillDuring(const std::function<void(load::HttpClient&)>& act) {
        const auto delay =
            std::chrono::microseconds(std::uniform_int_distribution(0, 3000)(random_));
        std::jthread worker([&, endpoint = server_.Endpoint()] {
            try {
                load::HttpClient http(endpoint);
                act(http);
            } catch (const std::exception&) {
                // the kill cut the call: that is the point
            }
        });
        std::this_thread::sleep_for(delay);
        server_.Kill();
        worker.join();
        server_.Start();
        Reconnect();
    }

    // A one-against-one room match that `loser` gives up; with `kill`, the server dies
    // a random moment after the surrender is sent.
    void PlayMatch(Player& loser, Player& winner, bool kill) {
        load::ClientLoop loop(1);
        TestSocket sl(loop, server_.Endpoint(), loser.User.Token);
        TestSocket sw(loop, server_.Endpoint(), winner.User.Token);
        ASSERT_TRUE(sl.Connected() && sw.Connected());
        const auto [status, room] = CallRpc(*http_, loser.User, "create_private_room",
                                            R"({"players":2,"mode":"one_vs_one"})");
        ASSERT_EQ(status, 200);
        const std::string matchId = room.at("matchId");
        ASSERT_TRUE(sl.JoinMatch(matchId).contains("match"));
        ASSERT_TRUE(sw.JoinMatch(matchId).contains("match"));
        ++loser.MatchesStarted;
        ++winner.MatchesStarted;
        sl.SendMatch(matchId, 5);
        if (kill) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution(0, 3000)(random_)));
            server_.Kill();
            server_.Start();
            Reconnect();
            return;
        }
        const auto ended = sw.WaitOp(107);
        ASSERT_TRUE(ended.has_value());
        ++loser.LossesConfirmed;
        ++winner.WinsConfirmed;
    }

    void CheckPlayer(const Player& player) {
        const json store = CallRpc(*http_, player.User, "store_catalog").second;
        const json profile = CallRpc(*http_, player.User, "profile_get").second;
        std::int64_t coinsSpent = 0, gemsSpent = 0;
        std::set<std::string> owned;
        for (const auto& [kind, ids] : store["inventory"].items()) {
            for (const json& id : ids)
                EXPECT_TRUE(owned.insert(id).second) << "owned twice: " << id;
        }
        for (const json& item : catalog_) {
            if (owned.count(item["id"]) == 0) continue;
            (item["currency"] == "gems" ? gemsSpent : coinsSpent) += item["price"].get<int>();
        }
        for (const std::string& id : player.Confirmed) {
            EXPECT_EQ(owned.count(id), 1u) << player.Device << " lost the confirmed " << id;
        }
        const int wins = profile["wins"], losses = profile["losses"];
        EXPECT_GE(wins, player.WinsConfirmed) << player.Device;
        EXPECT_GE(losses, player.LossesConfirmed) << player.Device;
        EXPECT_LE(wins + losses, player.MatchesStarted) << player.Device;
        // Every match counted in the profile is paid once, and nothing else is.
        EXPECT_EQ(store["wallet"]["coins"],
                  kStartingCoins + kWinCoins * wins + kPlayCoins * losses - coinsSpent)
            << player.Device;
        EXPECT_EQ(store["wallet"]["gems"], kStartingGems - gemsSpent) << player.Device;
    }

    ServerProcess server_;
    std::unique_ptr<load::HttpClient> http_;
    std::mt19937 random_;
    std::vector<Player> players_;
    json catalog_;
    std::vector<std::string> items_;
};

// 1,000 purchases, equips and paid matches, with the server killed at random moments
// (mid-call, mid-match) and restarted: every balance still equals its ledger, every
// confirmed purchase is there, and each item and each match is paid exactly once.
TEST(EconomyCrash, KillsAtRandomMomentsNeitherPayTwiceNorLoseAnything) {
    EconomyUnderKills run(20261224);
    for (int step = 0; step < 1000; ++step) {
        run.Step();
        if (::testing::Test::HasFatalFailure()) return;
    }
    run.Check();
}

// The audit itself: a balance changed behind the ledger's back is found.
TEST(EconomyCrash, TheAuditFindsABalanceThatIsNotItsLedger) {
    ServerProcess server;
    server.Start();
    {
        load::HttpClient http(server.Endpoint());
        AuthenticateDevice(http, "device-audit-tamper");
    }
    server.Stop();
    std::string report;
    ASSERT_EQ(server.Audit(report), 0) << report;
    velmora::testing::TestSql(server.Storage()).Exec("UPDATE accounts SET coins = coins + 1");
    EXPECT_EQ(server.Audit(report), 1);
    EXPECT_NE(report.find("coins balance"), std::string::npos) << report;
}

}  // namespace
}  // namespace velmora::server::testing
