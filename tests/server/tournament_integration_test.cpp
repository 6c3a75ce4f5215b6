#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <stop_token>
#include <thread>
#include <vector>

#include "tests/server/server_process.hpp"
#include "tests/server/test_server.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr int kStartingCoins = 500, kStartingGems = 10, kEntry = 100, kPrizeCoins = 1500,
              kPrizeGems = 20;
// The second player of every game gives up after this many turns of their own, so that
// each game is decided quickly and the bracket is known in advance from the seeding. In the
// second round, until the server has been restarted, they leave their turns to the turn
// timer instead, so that the round is surely still being played when the server dies.
constexpr int kTurnsBeforeSurrender = 3;

// Where the server is now: a restart may move it to another port.
class ServerAddress {
  public:
    void Set(load::Endpoint endpoint) {
        std::lock_guard lock(mutex_);
        endpoint_ = std::move(endpoint);
    }
    void MarkRestarted() { restarted_ = true; }
    bool Restarted() const { return restarted_; }
    load::Endpoint Get() const {
        std::lock_guard lock(mutex_);
        return endpoint_;
    }

  private:
    mutable std::mutex mutex_;
    load::Endpoint endpoint_;
    std::atomic<bool> restarted_{false};
};

json Status(load::HttpClient& http, const TestUser& user) {
    const auto [status, body] = CallRpc(http, user, "tournament_status");
    if (status != 200) throw std::runtime_error("status answered " + std::to_string(status));
    return body;
}

// One client: asks for its tournament match, joins it through the socket and plays it
// (draws and the first legal pawn), until the tournament completes. A lost server only
// makes it connect again, as a real client's reconnect loop does.
class BracketPlayer {
  public:
    BracketPlayer(const ServerAddress& address, TestUser user)
        : address_(address), user_(std::move(user)) {}

    void Start() {
        thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    }
    int GamesJoined() const { return joined_.load(); }

  private:
    void Run(std::stop_token stop) {
        while (!stop.stop_requested()) {
            try {
                const load::Endpoint endpoint = address_.Get();
                load::HttpClient http(endpoint);
                load::ClientLoop loop(1);
                TestSocket socket(loop, endpoint, user_.Token);
                if (!socket.Connected()) throw std::runtime_error("no socket");
                while (!stop.stop_requested()) {
                    const json status = Status(http, user_);
                    if (status["tournament"]["status"] == "completed") return;
                    const std::string matchId = status.value("myMatchId", "");
                    if (!matchId.empty() && finished_.count(matchId) == 0) {
                        Play(socket, matchId, GameOf(status, matchId));
                    } else {
                        std::this_thread::sleep_for(100ms);
                    }
                }
            } catch (const std::exception&) {
                std::this_thread::sleep_for(200ms);
            }
        }
    }

    static json GameOf(const json& status, const std::string& matchId) {
        for (const json& game : status["tournament"]["games"]) {
            if (game["matchId"] == matchId) return game;
        }
        return json::object();
    }

    void Play(TestSocket& socket, const std::string& matchId, const json& game) {
        const bool givesUp = game.value("playerB", "") == user_.UserId;
        const bool waitsForRestart = givesUp && game.value("round", 0) >= 2;
        const json joined = socket.JoinMatch(matchId);
        if (!joined.contains("match")) {
            if (joined.contains("error")) finished_.insert(matchId);
            if (socket.WaitClosed(0ms)) throw std::runtime_error("socket closed");
            return;
        }
        ++joined_;
        const int color = joined["match"]["self"]["color"];
        int turns = 0;
        const auto send = [&](int op, const json& data) {
            socket.SendMatch(matchId, op, data.dump());
        };
        const auto takeTurn = [&] {
            if (waitsForRestart && !address_.Restarted()) return;
            if (givesUp && ++turns > kTurnsBeforeSurrender) return send(5, json::object());
            send(1, json::object());
        };
        for (;;) {
            const auto message =
                socket.Wait([](const json& m) { return m.contains("match_data"); }, 1s);
            if (!message) {
                if (socket.WaitClosed(0ms)) throw std::runtime_error("socket closed");
                send(4, json::object());
                continue;
            }
            const json& envelope = (*message)["match_data"];
            if (envelope.value("matchId", "") != matchId) continue;
            const int op = envelope.value("opCode", 0);
            const json data = json::parse(envelope.value("data", "{}"));
            if (op == 107) {
                finished_.insert(matchId);
                return;
            }
            if (op == 101 && data.value("started", false) && data["turnColor"] == color) {
                if (data.value("pendingRoll", 0) == 0) {
                    takeTurn();
                } else {
                    for (int pawn = 0; pawn < 4; ++pawn) send(2, {{"pawnIndex", pawn}});
                }
            } else if (op == 104 && data["color"] == color) {
                takeTurn();
            } else if (op == 102 && data["color"] == color && !data.value("automatic", false) &&
                       !data["legalPawns"].empty()) {
                send(2, {{"pawnIndex", data["legalPawns"][0]}});
            }
        }
    }

    const ServerAddress& address_;
    TestUser user_;
    std::set<std::string> finished_;
    std::atomic<int> joined_{0};
    std::jthread thread_;
};

// Polls the tournament as `user` sees it until `done` holds; the last answer.
json WaitFor(const ServerAddress& address, const TestUser& user,
             const std::function<bool(const json&)>& done,
             std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    json last;
    while (std::chrono::steady_clock::now() < deadline) {
        try {
            load::HttpClient http(address.Get());
            last = Status(http, user);
            if (done(last)) return last;
        } catch (const std::exception&) {
            // the server is being restarted
        }
        std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << "timed out; last status " << last.dump();
    return last;
}

// The bracket as players and winners, round by round and slot by slot.
std::map<std::pair<int, int>, std::vector<std::string>> Bracket(const json& tournament) {
    std::map<std::pair<int, int>, std::vector<std::string>> games;
    for (const json& game : tournament["games"]) {
        games[{game["round"], game["slot"]}] = {game["id"], game["playerA"], game["playerB"],
                                                game["matchId"]};
    }
    return games;
}

// Eight clients register, are seeded and play the whole bracket through the socket; one of
// them never comes and loses its first game by forfeit; the server is killed in the middle
// of the second round and started again, and the tournament completes with the same bracket,
// its champion paid once.
TEST(TournamentIntegration, EightPlayersPlayTheBracketThroughAKillAndRestart) {
    ServerProcess server;
    const std::filesystem::path rules = server.DataDir() / "tournament.json";
    std::ofstream(rules) << json{{"version", 1},
                                 {"title", "Test Knockout"},
                                 {"capacity", 8},
                                 {"entryCoins", kEntry},
                                 {"championCoins", kPrizeCoins},
                                 {"championGems", kPrizeGems},
                                 {"resultDisplaySeconds", 1},
                                 {"joinTimeoutSeconds", 3},
                                 {"schedule", {{"opens", "after_completion"}}}}
                                .dump();
    server.UseConfig("[tournament]\nrules_file = \"" + rules.string() +
                     "\"\n[match]\nturn_seconds = 5\nreconnect_grace_seconds = 2\n"
                     "[economy]\nmatch_win_coins = 0\nmatch_play_coins = 0\n");
    server.Start();
    ServerAddress address;
    address.Set(server.Endpoint());

    std::vector<TestUser> users;
    {
        load::HttpClient http(address.Get());
        for (int i = 0; i < 8; ++i) {
            users.push_back(AuthenticateDevice(http, "device-bracket-" + std::to_string(i)));
        }
    }
    WaitFor(address, users[0],
            [](const json& s) { return s["tournament"]["status"] == "registration"; });
    {
        load::HttpClient http(address.Get());
        for (const TestUser& user : users) {
            const auto [status, answer] = CallRpc(http, user, "tournament_register");
            ASSERT_EQ(status, 200) << answer.dump();
            EXPECT_TRUE(answer["registered"]);
            EXPECT_EQ(answer["wallet"], CallRpc(http, user, "profile_get").second["wallet"])
                << "the balance the fee left";
        }
    }
    const TestUser& idle = users.back();
    std::vector<std::unique_ptr<BracketPlayer>> players;
    for (std::size_t i = 0; i + 1 < users.size(); ++i) {
        players.push_back(std::make_unique<BracketPlayer>(address, users[i]));
        players.back()->Start();
    }

    // Mid-round: the second round's games exist and their players are in them.
    const json before = WaitFor(address, users[0], [](const json& s) {
        return s["tournament"]["currentRound"] == 2 && s["tournament"]["status"] == "running";
    });
    std::this_thread::sleep_for(1500ms);
    server.Kill();
    server.Start();
    address.Set(server.Endpoint());
    address.MarkRestarted();

    const json after = WaitFor(
        address, users[0], [](const json& s) { return s["tournament"]["status"] == "completed"; });
    players.clear();
    const json& tournament = after["tournament"];
    ASSERT_EQ(tournament["games"].size(), 7u) << tournament.dump();
    const auto bracketBefore = Bracket(before["tournament"]);
    const auto bracketAfter = Bracket(tournament);
    for (const auto& [place, game] : bracketBefore) {
        EXPECT_EQ(bracketAfter.at(place), game)
            << "round " << place.first << " slot " << place.second;
    }
    std::string champion;
    for (const json& game : tournament["games"]) {
        EXPECT_EQ(game["status"], "completed");
        const bool idleGame = game["playerA"] == idle.UserId || game["playerB"] == idle.UserId;
        // The idle player never came: their opponent wins; in every other game the first
        // player does, as the second gives up.
        const std::string expected =
            idleGame ? (game["playerA"] == idle.UserId ? game["playerB"].get<std::string>()
                                                       : game["playerA"].get<std::string>())
                     : game["playerA"].get<std::string>();
        EXPECT_EQ(game["winnerUserId"], expected) << game.dump();
        if (game["round"] == 3) champion = game["winnerUserId"];
    }
    EXPECT_EQ(tournament["championUserId"], champion);

    server.Stop();
    std::string audit;
    EXPECT_EQ(server.Audit(audit), 0) << audit;
    server.Start();
    load::HttpClient http(server.Endpoint());
    for (const TestUser& user : users) {
        const json wallet = CallRpc(http, user, "store_catalog").second["wallet"];
        const json chests = CallRpc(http, user, "chests_status").second;
        const json profile = CallRpc(http, user, "profile_get").second;
        const bool won = user.UserId == champion;
        EXPECT_EQ(wallet["coins"], kStartingCoins - kEntry + (won ? kPrizeCoins : 0));
        EXPECT_EQ(wallet["gems"], kStartingGems + (won ? kPrizeGems : 0));
        EXPECT_EQ(chests["tournamentChests"], won ? 1 : 0) << chests.dump();
        EXPECT_EQ(profile["tournamentWins"], won ? 1 : 0);
    }
}

}  // namespace
}  // namespace velmora::server::testing
