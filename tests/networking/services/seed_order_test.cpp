/*
 * Checks, for several ways of starting a match, that a player's card seed leaves only after the
 * server's card commitment has reached that player. The sockets of all players pass through one
 * relay, which logs both directions in a single list, so positions in that list give the order of
 * events. Each case first joins its players, which leaves the match id and the commitment in the
 * fixture, and ExpectSeedsAfterTheCommitment then compares them with the log and the started
 * snapshot.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "networking/client/client_card_seeds.hpp"
#include "tests/networking/support/client_app.hpp"
#include "tests/networking/support/peer.hpp"
#include "tests/networking/support/recording_relay.hpp"

namespace velmora::networking::testing {
namespace {

using nlohmann::json;

// Players on the client library, every one through a relay that records both directions
// of each socket: the server must have passed the card commitment on to a client before
// that client's seed reaches it, and the started match must list the seeds sent.
class SeedOrderTest : public ::testing::Test {
  protected:
    SeedOrderTest()
        : server([](server::ServerConfig& config) {
              // The start comes from the seeds alone, never from the seed wait.
              config.SeedSeconds = 60;
              // A lone player gets its bot after one second, well within the 10 seconds PumpUntil
              // waits by default. The seed wait of 60 seconds lies beyond that limit, so a match
              // started by the seed wait would come too late to pass.
              config.BotFillSeconds = 1;
          }),
          relay(server.Port()),
          app(server) {}

    void AddPlayers(int count) {
        for (int i = 0; i < count; ++i) {
            // The counter is not reset between cases, so each player has a name of its own: the
            // first room uses 1 and 2, the four-player room 3 to 6.
            peers.push_back(std::make_unique<Peer>(app, server.PlainSettings(relay.Port()),
                                                   "seed-order-" + std::to_string(++players_)));
        }
    }

    // Creates a room of `players` seats and joins every player to it.
    void JoinRoom(int players, const std::string& mode) {
        AddPlayers(players);
        const json room = json::parse(peers[0]->Rpc(
            "create_private_room", json{{"players", players}, {"mode", mode}}.dump()));
        // The commitment exists as soon as the room does, and each join must report the same one.
        commitment = room.at("cardCommitment");
        for (const auto& peer : peers) {
            const JoinedMatch joined = peer->Join(room.at("matchId"));
            EXPECT_EQ(joined.cardCommitment, commitment);
            matchId = joined.matchId;
        }
    }

    // Queues every player for one-against-one; a lone player gets a server bot.
    void JoinByMatchmaker(int players) {
        AddPlayers(players);
        // All players are queued before anyone is waited for. Waiting within this loop could leave
        // the first player to a bot before the second is in the queue.
        for (const auto& peer : peers) {
            app.Await(peer->Socket().AddMatchmakerAsync(
                "+properties.mode:one_vs_one", 2, 2, {{"mode", "one_vs_one"}, {"queue", "casual"}},
                {}));
        }
        for (const auto& peer : peers) {
            ASSERT_TRUE(app.PumpUntil([&] { return !peer->matched.empty(); }));
            commitment = peer->matched.back().cardCommitment;
            const JoinedMatch joined =
                app.Await(peer->Socket().JoinMatchAsync(peer->matched.back()));
            EXPECT_EQ(joined.cardCommitment, commitment);
            matchId = joined.matchId;
        }
    }

    // Snapshots can also arrive before the start, so the flag is checked besides the opcode. The
    // result is the first started snapshot, or nothing while the match is still waiting.
    std::optional<json> StartedSnapshot(const Peer& peer) const {
        for (const MatchDataMessage& message : peer.received) {
            if (message.opCode != 101) continue;
            json snapshot = json::parse(message.data);
            if (snapshot["started"] == true) return snapshot;
        }
        return std::nullopt;
    }

    void ExpectSeedsAfterTheCommitment(int humans) {
        // An empty string is found in any text, so without this check the search below would take
        // the first server message for the commitment.
        ASSERT_FALSE(commitment.empty());
        for (const auto& peer : peers) {
            ASSERT_TRUE(app.PumpUntil([&] { return StartedSnapshot(*peer).has_value(); }))
                << "the match did not start on its players' seeds";
        }
        // Per connection: where the commitment first passed to the client, and where the
        // client's first seed passed to the server.
        std::map<std::string, std::size_t> commitmentAt;
        std::map<std::string, std::size_t> seedAt;
        const auto log = relay.Requests();
        for (std::size_t i = 0; i < log.size(); ++i) {
            const RecordedRequest& message = log[i];
            if (message.method == "WS_SERVER" &&
                message.body.find(commitment) != std::string::npos) {
                // try_emplace leaves an existing entry alone, so a commitment repeated in a later
                // message cannot move the recorded position.
                commitmentAt.try_emplace(message.target, i);
            }
            if (message.method == "WS" && message.body.find("clientSeed") != std::string::npos) {
                seedAt.try_emplace(message.target, i);
            }
        }
        EXPECT_EQ(seedAt.size(), static_cast<std::size_t>(humans)) << "every player sent a seed";
        for (const auto& [connection, at] : seedAt) {
            // This must come before the lookup below: operator[] would insert position 0 for an
            // unknown connection, and nearly any seed position would then pass as later.
            ASSERT_EQ(commitmentAt.count(connection), 1u)
                << "connection " << connection << " sent a seed without having seen the commitment";
            EXPECT_LT(commitmentAt[connection], at)
                << "connection " << connection << " sent its seed before the commitment reached it";
        }
        const json started = *StartedSnapshot(*peers[0]);
        EXPECT_EQ(started["cardCommitment"], commitment);
        int seeded = 0;
        for (const json& seat : started["clientSeeds"]) {
            // Each comparison adds 0 or 1. Against a server bot the sum must be 1, as only the
            // human seat carries the seed derived from the match id.
            seeded += seat["seed"] == ClientCardSeeds::For(matchId);
        }
        EXPECT_EQ(seeded, humans) << started["clientSeeds"].dump();
    }

    TestServer server;
    RecordingRelay relay;
    ClientApp app;
    std::vector<std::unique_ptr<Peer>> peers;
    std::string matchId;
    std::string commitment;

  private:
    int players_ = 0;
};

struct SeedOrderCase {
    const char* Name;
    // Counts only players that send a seed, so the bot case has 1 although its match has two
    // seats.
    int Humans;
    std::function<void()> Join;
};

TEST_F(SeedOrderTest, EveryMatchKindShowsTheCommitmentBeforeItTakesASeed) {
    const SeedOrderCase cases[] = {
        {"private room", 2, [this] { JoinRoom(2, "one_vs_one"); }},
        {"four-player room", 4, [this] { JoinRoom(4, "four_player"); }},
        {"matchmaker pair", 2, [this] { JoinByMatchmaker(2); }},
        {"server bot", 1, [this] { JoinByMatchmaker(1); }},
    };
    for (const SeedOrderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The join functions walk the whole list, so players of the previous case would be joined
        // again if they stayed. Emptying the commitment keeps an old value from being used when a
        // join fails.
        peers.clear();
        relay.Clear();
        commitment.clear();
        c.Join();
        ExpectSeedsAfterTheCommitment(c.Humans);
    }
}

}  // namespace
}  // namespace velmora::networking::testing
