#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "match/match_presentation_controller.hpp"
#include "match/pawn_view.hpp"
#include "networking/client/realtime_socket.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "server/storage/sqlite_storage.hpp"
#include "tests/lobby/online_fixture.hpp"

namespace velmora::testing {
namespace {

bool OverlayShows(GameClient& client) {
    return client.Engine().FindNode("ReconnectOverlay") != nullptr;
}

class ReconnectFlowTest : public OnlineFixture {
  protected:
    // Both in a started private match, a few turns played.
    void StartMatch() {
        StartPrivateMatch();
        ASSERT_TRUE(PlayMoves(a, 4));
    }

    // Whether every pawn view stands where the last snapshot puts it (a move that arrives
    // after the rejoin's snapshot walks its pawn there over several frames).
    static bool BoardEqualsSnapshot(GameClient& client) {
        const networking::MatchSnapshot* snapshot = client.Realtime()->LastSnapshot();
        if (snapshot == nullptr) return false;
        for (const auto& pawn : snapshot->pawns) {
            presentation::PawnView* view = client.Presenter()->View(pawn.color, pawn.index);
            if (view == nullptr || view->Progress() != pawn.progress) return false;
        }
        return true;
    }

    // Every pawn view stands where the last snapshot puts it.
    static void ExpectBoardEqualsSnapshot(GameClient& client) {
        const networking::MatchSnapshot* snapshot = client.Realtime()->LastSnapshot();
        ASSERT_NE(snapshot, nullptr);
        for (const auto& pawn : snapshot->pawns) {
            presentation::PawnView* view = client.Presenter()->View(pawn.color, pawn.index);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->Progress(), pawn.progress) << pawn.color << ":" << pawn.index;
        }
    }
};

TEST_F(ReconnectFlowTest, ADroppedSocketShowsReconnectingAndTheRejoinRestoresTheBoard) {
    StartMatch();
    relay.DropConnections();
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return OverlayShows(a); }));
    EXPECT_EQ(a.TextOf("Message"), "RECONNECTING...");

    bool resynced = false;
    engine::EventSubscription<const networking::MatchSnapshot&> snapshots(
        a.Realtime()->SnapshotReceived, [&](const auto&) { resynced = true; });
    // The first attempt comes a second later on the client's clock.
    a.Frame(1.0);
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return resynced && !OverlayShows(a); }));
    EXPECT_EQ(a.TextOf("Message"), "");
    PumpUntil({&a, &b}, [&] { return BoardEqualsSnapshot(a); });
    ExpectBoardEqualsSnapshot(a);
    EXPECT_EQ(a.Scene(), "Match");
}

TEST_F(ReconnectFlowTest, AClientStoppedMidMatchRejoinsFromTheStoredMatchAtStart) {
    StartMatch();
    const std::string matchId = b.Quorvi()->CurrentMatch()->matchId;
    b.Restart();
    ASSERT_TRUE(
        PumpUntil({&a, &b}, [&] { return b.Presenter() && b.Presenter()->LocalColor() >= 0; }));
    EXPECT_EQ(b.Scene(), "Match");
    EXPECT_EQ(b.Quorvi()->CurrentMatch()->matchId, matchId);
    PumpUntil({&a, &b}, [&] { return BoardEqualsSnapshot(b); });
    ExpectBoardEqualsSnapshot(b);

    // The match goes on: the rejoined client still plays its turns.
    EXPECT_TRUE(PlayMoves(b, 4));
}

// Frames until the overlay of `client` gives up, moving that client's clock on quickly so
// that its five attempts (1 + 2 + 4 + 6 + 8 seconds) run out.
bool WaitForConnectionLost(std::initializer_list<GameClient*> all, GameClient& client) {
    return PumpUntil(all, [&] {
        client.Frame(0.5);
        return client.TextOf("Message") == "CONNECTION LOST";
    });
}

TEST_F(ReconnectFlowTest, ALongOutageOffersRetryAndLeaveAndRetryBringsThePlayerBack) {
    StartMatch();
    server.Stop();
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return OverlayShows(a); }));
    EXPECT_EQ(a.TextOf("Message"), "RECONNECTING...");
    EXPECT_EQ(a.Engine().FindNode("RetryButton"), nullptr);
    ASSERT_TRUE(WaitForConnectionLost({&a, &b}, a));
    EXPECT_NE(a.Engine().FindNode("RetryButton"), nullptr);
    EXPECT_NE(a.Engine().FindNode("LeaveButton"), nullptr);

    server.Start();
    ASSERT_TRUE(a.Tap("RetryButton"));
    // The clock stands still, so the next background attempt (8 s away) never comes: only
    // RETRY can bring the player back, however slowly the machine runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (OverlayShows(a) && std::chrono::steady_clock::now() < deadline) {
        a.Frame(0);
        b.Frame(0);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ASSERT_FALSE(OverlayShows(a)) << "RETRY did not bring the player back";
    EXPECT_EQ(a.Scene(), "Match");
    // The other player's attempts go on by themselves and bring it back too.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        b.Frame(0.5);
        return !OverlayShows(b);
    }));
    a.Frame(1.0);
    ExpectBoardEqualsSnapshot(a);
    EXPECT_TRUE(PlayMoves(a, 4));
}

// Both players cut off long enough for the server to give the match up: RETRY reaches the
// server again, and the rejoin shows the match's end instead of a board nobody plays.
class AbandonedMatchFlowTest : public ::testing::Test {
  protected:
    networking::testing::TestServer server{[](server::ServerConfig& config) {
        config.TickMilliseconds = 20;
        config.AllAwaySeconds = 1;
    }};
    networking::testing::RecordingRelay relayA{server.Port()}, relayB{server.Port()};
    GameClient a{Through(relayA), NewDataFolder()};
    GameClient b{Through(relayB), NewDataFolder()};

    networking::GameServerSettings Through(const networking::testing::RecordingRelay& relay) {
        networking::GameServerSettings settings = server.ClientSettings();
        settings.port = relay.Port();
        return settings;
    }

    bool MatchStatusIs(const std::string& matchId, const std::string& status) {
        server::SqliteStorage storage(server.DatabasePath());
        return storage.MatchStatus(matchId) == std::optional<std::string>(status);
    }
};

TEST_F(AbandonedMatchFlowTest, RetryAfterTheMatchWasAbandonedShowsItsEnd) {
    ASSERT_TRUE(StartPrivateMatch(a, b));
    const std::string matchId = a.Quorvi()->CurrentMatch()->matchId;

    for (auto* relay : {&relayA, &relayB}) {
        relay->RefuseConnections(true);
        relay->DropConnections();
    }
    ASSERT_TRUE(WaitForConnectionLost({&a, &b}, a));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return MatchStatusIs(matchId, "abandoned"); }));

    relayA.RefuseConnections(false);
    ASSERT_TRUE(a.Tap("RetryButton"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Engine().FindNode("ResultPanel") != nullptr; }));
    EXPECT_FALSE(OverlayShows(a));
    EXPECT_EQ(a.TextOf("ResultText"), "MATCH ABANDONED");
    EXPECT_EQ(a.Quorvi()->CurrentMatch(), nullptr);
    EXPECT_FALSE(a.Engine().GetStore().Has(networking::QuorviGameService::ActiveMatchKey));
}

}  // namespace
}  // namespace velmora::testing
