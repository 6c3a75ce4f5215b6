#include <gtest/gtest.h>

#include "engine/scene/node.hpp"
#include "engine/ui/text_input.hpp"
#include "lobby/lobby_controller.hpp"
#include "match/match_presentation_controller.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "server/server_config.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/server/server_process.hpp"
#include "tests/support/test_clock.hpp"

namespace velmora::testing {
namespace {

// Two players in a private match on a server in a process of its own, which the test can
// stop (SIGSTOP) and let go on (SIGCONT).
class StalledServerTest : public ::testing::Test {
  protected:
    static server::testing::ServerProcess& Started(server::testing::ServerProcess& server) {
        server.SetClock(kTestProgressionMoment);
        server.Start();
        return server;
    }

    networking::GameServerSettings Settings() const {
        const load::Endpoint endpoint = server.Endpoint();
        networking::GameServerSettings settings;
        settings.scheme = "https";
        settings.host = endpoint.Host;
        settings.port = endpoint.Port;
        settings.serverKey = server::ServerConfig{}.ServerKey;
        settings.trustAnchorFile = endpoint.CaFile;
        settings.requestTimeoutSeconds = 5;
        return settings;
    }

    void StartMatch() {
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
            return a.Lobby() && a.Lobby()->CurrentProfile() && b.Lobby() &&
                   b.Lobby()->CurrentProfile();
        }));
        ASSERT_TRUE(a.Tap("PrivateRoom"));
        ASSERT_TRUE(a.Tap("CreateTwoClassic"));
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !a.Lobby()->CurrentRoomCode().empty(); }));
        ASSERT_TRUE(b.Tap("PrivateRoom"));
        b.Lobby()->joinCodeInput->SetText(a.Lobby()->CurrentRoomCode());
        ASSERT_TRUE(b.Tap("Join"));
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
            return a.Presenter() && b.Presenter() && a.Presenter()->LocalColor() >= 0 &&
                   b.Presenter()->LocalColor() >= 0;
        }));
    }

    static bool Shows(GameClient& client, const char* node) {
        return client.Engine().FindNode(node) != nullptr;
    }

    server::testing::ServerProcess process;
    server::testing::ServerProcess& server = Started(process);
    GameClient a{Settings(), NewDataFolder()};
    GameClient b{Settings(), NewDataFolder()};
};

TEST_F(StalledServerTest, AStoppedServerIsCalledSlowWithinSecondsAndTheWordGoesWhenItAnswers) {
    StartMatch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(a.Quorvi()->CurrentMatch(), nullptr);
    EXPECT_FALSE(Shows(a, "SlowConnection"));
    server.Pause();
    // A few seconds on the client's clock: the heartbeat's ping goes unanswered.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        a.Frame(0.5);
        return Shows(a, "SlowConnection");
    }));
    EXPECT_EQ(a.TextOf("SlowConnection"), "SLOW CONNECTION - WAITING FOR THE SERVER...");
    EXPECT_TRUE(a.Quorvi()->ConnectionSlow());
    // Still connected: the transport has not given up, so no reconnection runs yet.
    EXPECT_FALSE(Shows(a, "ReconnectOverlay"));
    EXPECT_TRUE(a.Quorvi()->Socket()->IsConnected());

    server.Resume();
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        a.Frame(0.5);
        return !Shows(a, "SlowConnection");
    }));
    EXPECT_FALSE(a.Quorvi()->ConnectionSlow());
    EXPECT_FALSE(Shows(a, "ReconnectOverlay"));
    EXPECT_EQ(a.Scene(), "Match");
}

}  // namespace
}  // namespace velmora::testing
