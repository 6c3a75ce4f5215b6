#include <gtest/gtest.h>

#include "networking/services/quorvi_game_service.hpp"
#include "tests/lobby/server_process_match.hpp"

namespace velmora::testing {
namespace {

TEST(StalledServerTest, AStoppedServerIsCalledSlowWithinSecondsAndTheWordGoesWhenItAnswers) {
    ServerProcessMatch match;
    GameClient& a = match.a;
    GameClient& b = match.b;
    ASSERT_TRUE(StartPrivateMatch(a, b));
    EXPECT_FALSE(match.Shows(a, "SlowConnection"));
    match.server.Pause();
    // A few seconds on the client's clock: the heartbeat's ping goes unanswered.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        a.Frame(0.5);
        return match.Shows(a, "SlowConnection");
    }));
    EXPECT_EQ(a.TextOf("SlowConnection"), "SLOW CONNECTION - WAITING FOR THE SERVER...");
    EXPECT_TRUE(a.Quorvi()->ConnectionSlow());
    // Still connected: the transport has not given up, so no reconnection runs yet.
    EXPECT_FALSE(match.Shows(a, "ReconnectOverlay"));
    EXPECT_TRUE(a.Quorvi()->Socket()->IsConnected());

    match.server.Resume();
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        a.Frame(0.5);
        return !match.Shows(a, "SlowConnection");
    }));
    EXPECT_FALSE(a.Quorvi()->ConnectionSlow());
    EXPECT_FALSE(match.Shows(a, "ReconnectOverlay"));
    EXPECT_EQ(a.Scene(), "Match");
}

}  // namespace
}  // namespace velmora::testing
