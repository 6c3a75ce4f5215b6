#include <gtest/gtest.h>

#include "match/match_presentation_controller.hpp"
#include "match/pawn_view.hpp"
#include "networking/client/realtime_socket.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "tests/lobby/online_fixture.hpp"

namespace velmora::testing {
namespace {

class ReconnectFlowTest : public OnlineFixture {
  protected:
    // Both in a started private match, a few turns played.
    void StartMatch() {
        StartBoth();
        ASSERT_TRUE(a.Tap("PrivateRoom"));
        ASSERT_TRUE(a.Tap("CreateTwoClassic"));
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !a.Lobby()->CurrentRoomCode().empty(); }));
        ASSERT_TRUE(b.Tap("PrivateRoom"));
        b.Lobby()->joinCodeInput->SetText(a.Lobby()->CurrentRoomCode());
        ASSERT_TRUE(b.Tap("Join"));
        WaitForMatchScenes();
        ASSERT_TRUE(PlayMoves(a, 4));
    }

    static bool OverlayShows(GameClient& client) {
        return client.Engine().FindNode("ReconnectOverlay") != nullptr;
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
    a.Frame(2.0);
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
    b.Frame(1.0);
    ExpectBoardEqualsSnapshot(b);

    // The match goes on: the rejoined client still plays its turns.
    EXPECT_TRUE(PlayMoves(b, 4));
}

}  // namespace
}  // namespace velmora::testing
