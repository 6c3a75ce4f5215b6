/*
 * Drives whole game clients into connection failures and saves a picture of each resulting screen,
 * once per window shape. The start and lobby pictures come from a client whose server is already
 * stopped; the match picture needs a live server first, stopped once both players are in. The
 * assertions only establish that the wanted screen was reached and a file was written; how it
 * looks is left to people.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/velmora_app_bootstrap.hpp"
#include "engine/ui/text_input.hpp"
#include "lobby/lobby_controller.hpp"
#include "match/match_presentation_controller.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/networking/support/test_server.hpp"

namespace velmora::testing {
namespace {

// Pictures of the ways on from a failure, for people to look at, at two window shapes:
// the start's connection error, the lobby without a server, and a match whose connection
// is lost for good.
struct Shape {
    const char* name;
    engine::ScreenSize size;
};
const Shape kShapes[] = {{"9x16", {1080, 1920}}, {"16x9", {1920, 1080}}};

void Shoot(GameClient& client, const std::string& name) {
    const std::filesystem::path folder = VELMORA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / name;
    // An old picture is removed first, so the existence check below can only pass on a file
    // written by this run.
    std::filesystem::remove(file);
    client.Screenshot(file);
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

networking::GameServerSettings Impatient(networking::GameServerSettings settings) {
    // Changes its own copy of the settings. The short timeout limits how long a request to the
    // stopped server can hold up the test.
    settings.requestTimeoutSeconds = 2;
    return settings;
}

TEST(RecoveryScreenshotsTest, ConnectionErrorAndTheLobbyWithoutAServer) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        networking::testing::TestServer server;
        // The server is started and then stopped, so the client gets complete settings for a
        // server that no longer answers.
        server.Stop();
        GameClient client(Impatient(server.ClientSettings()), NewDataFolder(), shape.size);
        ASSERT_TRUE(PumpUntil({&client}, [&] {
            return client.Engine().FindNode(bootstrap::VelmoraAppBootstrap::RetryButtonName);
        }));
        Shoot(client, std::string("start-connection-error-") + shape.name + ".png");
        ASSERT_TRUE(client.Tap(bootstrap::VelmoraAppBootstrap::PlayOfflineButtonName));
        ASSERT_TRUE(PumpUntil({&client}, [&] { return client.Lobby() != nullptr; }));
        client.Frame();
        Shoot(client, std::string("lobby-unreachable-") + shape.name + ".png");
    }
}

TEST(RecoveryScreenshotsTest, ConnectionLostInAMatch) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        networking::testing::TestServer server;
        GameClient a(server.ClientSettings(), NewDataFolder(), shape.size);
        // Only the first client is photographed, so this one keeps the default window size.
        GameClient b(server.ClientSettings(), NewDataFolder());
        ASSERT_TRUE(StartPrivateMatch(a, b));
        server.Stop();
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
            // Moves only this client's clock on, half a second per pass, so its reconnect waits
            // run out quickly.
            a.Frame(0.5);
            return a.TextOf("Message") == "CONNECTION LOST";
        }));
        Shoot(a, std::string("match-connection-lost-") + shape.name + ".png");
    }
}

}  // namespace
}  // namespace velmora::testing
