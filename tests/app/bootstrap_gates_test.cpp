/*
 * Checks how start-up ends under different server conditions: maintenance, a required update, an
 * accepted version, a refused stored match and no server at all, followed by retry and offline
 * play. StartedClient pumps frames in its constructor until the client has left the bootstrap
 * scene or reports a start-up error, so the tests assert on a start that has already ended. Where
 * earlier stored data matters, a short-lived HeadlessApp writes it to the data folder that the
 * client then opens. The offline tests share OfflineLobby, which stops the server before the
 * client starts and then taps PLAY OFFLINE.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/velmora_app_bootstrap.hpp"
#include "engine/log_capture.hpp"
#include "engine/platform/platform.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/networking/support/test_server.hpp"
#include "ui/scene_names.hpp"

namespace velmora::bootstrap {
namespace {

// What the lobby's status line says when an online action finds no server.
constexpr const char* kUnreachable = "The game server is unreachable.";

using networking::testing::TestServer;
using velmora::testing::GameClient;
using velmora::testing::NewDataFolder;
using velmora::testing::PumpUntil;

// A client started against the server until start-up has ended one way or the other.
struct StartedClient {
    explicit StartedClient(const networking::GameServerSettings& settings,
                           std::filesystem::path folder = NewDataFolder())
        : client(settings, folder) {
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor,
        // so a start that never ends is recorded as a failure while the test goes on.
        EXPECT_TRUE(PumpUntil({&client}, [&] {
            VelmoraAppBootstrap* bootstrap = client.Bootstrap();
            return client.Scene() != scenes::kBootstrapSceneName ||
                   (bootstrap && bootstrap->StartupError());
        }));
    }
    // Gives the text of a part below the overlay's background: "RetryButton/Label" is looked up as
    // "Background/RetryButton/Label". A missing overlay, node or text component gives an empty
    // string, so a comparison fails with a readable message and no null pointer is followed.
    std::string Overlay(const std::string& part) {
        engine::Node* root = client.Engine().FindNode(VelmoraAppBootstrap::OverlayName);
        engine::Node* node = root ? root->Find("Background/" + part) : nullptr;
        auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "";
    }
    GameClient client;
};

// One server configuration and the overlay it must lead to. The tweak goes to the TestServer
// constructor, so it is in place before the client connects.
struct GateCase {
    const char* name;
    std::function<void(server::ServerConfig&)> tweak;
    const char* title;
    const char* message;
    bool updateButton;
};

TEST(BootstrapGatesTest, RemoteConfigurationStopsTheStartBehindTheOverlay) {
    const GateCase cases[] = {
        {"maintenance with its message",
         [](auto& c) {
             c.Maintenance = true;
             c.MaintenanceMessage = "Back at noon.";
         },
         "MAINTENANCE", "Back at noon.", false},
        {"maintenance with a blank message",
         [](auto& c) {
             c.Maintenance = true;
             // Three spaces must count as no message, so the game's own text is expected.
             c.MaintenanceMessage = "   ";
         },
         "MAINTENANCE", "The game is temporarily under maintenance.", false},
        {"maintenance wins over a required update, without a button",
         [](auto& c) {
             // Both gates apply and an update address is set, so only the precedence of
             // maintenance explains the expected title and the absent button.
             c.Maintenance = true;
             c.MinVersion = 5;
             c.UpdateUrl = "https://example.com/velmora";
         },
         "MAINTENANCE", "The game is temporarily under maintenance.", false},
        {"version 2 with an update address",
         [](auto& c) {
             // 2 is the lowest version that must be refused, since the next test shows that 1
             // passes.
             c.MinVersion = 2;
             c.UpdateUrl = "https://example.com/velmora";
         },
         "UPDATE REQUIRED", "A newer game version is required.", true},
        {"version 2 without an update address",
         [](auto& c) {
             c.MinVersion = 2;
             // Makes the address two spaces: not empty, yet blank, which must leave out the button
             // just as a missing address would.
             c.UpdateUrl.assign(2, ' ');
         },
         "UPDATE REQUIRED", "A newer game version is required.", false},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer server(c.tweak);
        StartedClient started(server.ClientSettings());
        GameClient& client = started.client;
        EXPECT_EQ(client.Scene(), scenes::kBootstrapSceneName);
        ASSERT_NE(client.Bootstrap(), nullptr);
        EXPECT_FALSE(client.Bootstrap()->Ready());
        EXPECT_EQ(client.Bootstrap()->StartupError(), std::optional<std::string>(c.message));
        EXPECT_EQ(started.Overlay("Title"), c.title);
        EXPECT_EQ(started.Overlay("Message"), c.message);
        // Comparing presence with the flag checks both directions: the button has to be there in
        // one case and absent in the others.
        EXPECT_EQ(client.Engine().FindNode("UpdateButton") != nullptr, c.updateButton);
        // Retrying and playing offline are offered on the connection error; a gate set by the
        // server must show neither button.
        EXPECT_EQ(client.Engine().FindNode(VelmoraAppBootstrap::RetryButtonName), nullptr);
        EXPECT_EQ(client.Engine().FindNode(VelmoraAppBootstrap::PlayOfflineButtonName), nullptr);
        // The data folder is new, so an absent key shows that the start stopped before it wrote
        // the remote values.
        EXPECT_FALSE(client.Engine().GetStore().Has(VelmoraAppBootstrap::VoiceEnabledRemoteKey));

        if (c.updateButton) {
            ASSERT_TRUE(client.Tap("UpdateButton"));
            ASSERT_EQ(client.Engine().GetPlatform().OpenedUrls().size(), 1u);
            EXPECT_EQ(client.Engine().GetPlatform().OpenedUrls()[0], "https://example.com/velmora");
        }
        // The overlay is final: more frames change nothing.
        PumpUntil(
            {&client}, [] { return false; }, 0.1);
        EXPECT_EQ(client.Scene(), scenes::kBootstrapSceneName);
    }
}

TEST(BootstrapGatesTest, VersionsUpToTheBuiltInOnePassAndTheRemoteKeysAreWritten) {
    // 1 is the boundary that must still pass; 0 and -3 lie below it and must not be treated as
    // special.
    for (int minVersion : {1, 0, -3}) {
        SCOPED_TRACE(minVersion);
        TestServer server([&](server::ServerConfig& c) {
            c.MinVersion = minVersion;
            c.VoiceEnabled = false;
            c.ContentCatalogVersion = 7;
        });
        StartedClient started(server.ClientSettings());
        EXPECT_EQ(started.client.Scene(), "Lobby");
        ASSERT_NE(started.client.Quorvi(), nullptr);
        engine::KeyValueStore& store = started.client.Engine().GetStore();
        // The fallback of -1 tells a missing key from a written 0, which is the value that false
        // must be stored as.
        EXPECT_EQ(store.GetInt(VelmoraAppBootstrap::VoiceEnabledRemoteKey, -1), 0);
        EXPECT_EQ(store.GetInt(VelmoraAppBootstrap::ContentCatalogVersionKey, -1), 7);
        EXPECT_EQ(started.client.Engine().TargetFrameRate(), 60);
        EXPECT_EQ(started.client.Engine().VSyncInterval(), 0);
    }
}

TEST(BootstrapGatesTest, AStoredMatchTheServerRefusesIsForgottenAndTheLobbyLoads) {
    TestServer server;
    // The seeding app and the client share this folder, which is how the stored match id reaches
    // the client.
    const std::filesystem::path folder = NewDataFolder();
    {
        // The inner block ends the seeding app before the client opens the same folder, and the
        // flush writes the key out before that.
        engine::HeadlessApp seed(16, 16, {.dataFolder = folder, .assetsFolder = {}});
        // The new test server has no match with this id, so the attempt to return to it must be
        // refused.
        seed.GetEngine().GetStore().SetString(networking::QuorviGameService::ActiveMatchKey,
                                              "m_gone");
        seed.GetEngine().GetStore().Flush();
    }
    StartedClient started(server.ClientSettings(), folder);
    EXPECT_EQ(started.client.Scene(), "Lobby");
    // The refused id has to be gone from the store, or the next start would find it again.
    EXPECT_FALSE(
        started.client.Engine().GetStore().Has(networking::QuorviGameService::ActiveMatchKey));
}

TEST(BootstrapGatesTest, NoServerShowsTheConnectionErrorAndKeepsTheRemoteKeys) {
    int port = 0;
    {
        TestServer gone;
        // The port of a server that ends with this block, so the client gets a well-formed address
        // with no test server behind it.
        port = gone.Port();
    }
    networking::GameServerSettings settings;
    settings.scheme = "https";
    settings.host = "127.0.0.1";
    settings.port = port;
    // Keeps the wait short if a request hangs instead of being refused at once.
    settings.requestTimeoutSeconds = 2;
    const std::filesystem::path folder = NewDataFolder();
    {
        engine::HeadlessApp seed(16, 16, {.dataFolder = folder, .assetsFolder = {}});
        // Seeds one remote key with 4 and leaves the voice key unset. After the failed start the 4
        // must still be there and the voice key still absent, which shows that neither was
        // written.
        seed.GetEngine().GetStore().SetInt(VelmoraAppBootstrap::ContentCatalogVersionKey, 4);
        seed.GetEngine().GetStore().Flush();
    }
    // The capture must exist before StartedClient, because the start fails, and logs its error,
    // inside that constructor.
    engine::LogCapture log;
    StartedClient started(settings, folder);
    GameClient& client = started.client;
    EXPECT_EQ(client.Scene(), scenes::kBootstrapSceneName);
    EXPECT_FALSE(client.Bootstrap()->Ready());
    EXPECT_EQ(started.Overlay("Title"), "CONNECTION ERROR");
    EXPECT_EQ(started.Overlay("Message"),
              "Could not connect to the game server. Check your internet connection and retry.");
    EXPECT_EQ(client.Engine().FindNode("UpdateButton"), nullptr);
    EXPECT_TRUE(log.Contains(spdlog::level::err, "Velmora startup failed: "));
    EXPECT_EQ(client.Engine().GetStore().GetInt(VelmoraAppBootstrap::ContentCatalogVersionKey, -1),
              4);
    EXPECT_FALSE(client.Engine().GetStore().Has(VelmoraAppBootstrap::VoiceEnabledRemoteKey));
}

// Client settings for a server that is down now and may come back on the same port.
networking::GameServerSettings Impatient(networking::GameServerSettings settings) {
    // The settings are a copy and only the timeout changes, so scheme, host and port still lead to
    // the same server once it is started again.
    settings.requestTimeoutSeconds = 2;
    return settings;
}

TEST(BootstrapGatesTest, RetryRunsTheStartAgainAndReachesTheLobbyOnceTheServerIsBack) {
    TestServer server;
    // Stopped before the client is built, so that the first start ends in the connection error.
    server.Stop();
    StartedClient started(Impatient(server.ClientSettings()));
    GameClient& client = started.client;
    ASSERT_EQ(started.Overlay("Title"), "CONNECTION ERROR");
    EXPECT_EQ(started.Overlay("RetryButton/Label"), "RETRY");
    EXPECT_EQ(started.Overlay("PlayOfflineButton/Label"), "PLAY OFFLINE");

    // Still no server: the retry ends on the same overlay, with its buttons.
    ASSERT_TRUE(client.Tap(VelmoraAppBootstrap::RetryButtonName));
    ASSERT_TRUE(
        PumpUntil({&client}, [&] { return client.Bootstrap()->StartupError().has_value(); }));
    EXPECT_EQ(started.Overlay("Title"), "CONNECTION ERROR");
    // The button must be there again after a failed retry, because the second retry below taps it.
    EXPECT_NE(client.Engine().FindNode(VelmoraAppBootstrap::RetryButtonName), nullptr);

    server.Start();
    ASSERT_TRUE(client.Tap(VelmoraAppBootstrap::RetryButtonName));
    // Waits for a profile and not just for the lobby, because the lobby can also open offline,
    // without one. Lobby() is tested first, as it may still be null.
    ASSERT_TRUE(PumpUntil(
        {&client}, [&] { return client.Lobby() && client.Lobby()->CurrentProfile().has_value(); }));
    EXPECT_TRUE(client.Quorvi()->Initialized());
    EXPECT_EQ(client.Engine().FindNode(VelmoraAppBootstrap::OverlayName), nullptr);
}

// A client started while the server is down, in the lobby after PLAY OFFLINE.
struct OfflineLobby {
    OfflineLobby() {
        // The members are complete before this body runs, so the first start has already failed
        // and the button is on the overlay.
        EXPECT_TRUE(started.client.Tap(VelmoraAppBootstrap::PlayOfflineButtonName));
        EXPECT_TRUE(
            PumpUntil({&started.client}, [&] { return started.client.Lobby() != nullptr; }));
    }
    static TestServer& Stopped(TestServer& server) {
        server.Stop();
        return server;
    }
    // Declared first and therefore destroyed last, so the server object outlives the client that
    // uses it.
    TestServer running;
    // Members are initialised in order of declaration, so this initialiser stops the server before
    // the client below starts. Declared after the client, it would let the client find a running
    // server and reach the lobby online.
    TestServer& server = Stopped(running);
    StartedClient started{Impatient(server.ClientSettings())};
};

TEST(BootstrapGatesTest, PlayOfflineOpensTheLocalStartsAndOnlineButtonsSayTheServerIsUnreachable) {
    OfflineLobby offline;
    GameClient& client = offline.started.client;
    ASSERT_NE(client.Lobby(), nullptr);
    client.Frame();
    const std::string unreachable = kUnreachable;
    // Offline play opens the lobby with the offline panel in front and the reason already in the
    // status line.
    EXPECT_TRUE(client.Lobby()->offlinePanel->ActiveSelf());
    EXPECT_EQ(client.TextOf("Status"), unreachable);

    ASSERT_TRUE(client.Tap("OfflinePanelBack"));
    client.Frame();
    ASSERT_TRUE(client.Tap("PlayOnline"));
    client.Frame();
    for (const char* online : {"QuickOneVsOne", "RankedOneVsOne", "QuickFourPlayer", "Private",
                               "CreateTwoClassic", "Join"}) {
        // Clears the text of the previous button; otherwise an old message could pass for the
        // answer to this tap.
        client.Lobby()->ClearStatus();
        ASSERT_TRUE(client.Tap(online)) << online;
        client.Frame();
        if (std::string(online) == "Private") continue;  // only opens the room panel
        EXPECT_EQ(client.TextOf("Status"), unreachable) << online;
    }
    // None of the online buttons may have left the lobby.
    EXPECT_EQ(client.Scene(), "Lobby");

    // Returns to the offline panel, whose practice start must reach a match although the server is
    // still stopped.
    client.Lobby()->ShowOffline();
    client.Frame();
    ASSERT_TRUE(client.Tap("Practice"));
    ASSERT_TRUE(PumpUntil({&client}, [&] { return client.Scene() == "Match"; }));
}

// The lobby of PLAY OFFLINE keeps trying the start in the background: once a server is up
// on that port, online play opens without a restart.
TEST(BootstrapGatesTest, TheOfflineLobbyComesOnlineOnceTheServerStarts) {
    OfflineLobby offline;
    GameClient& client = offline.started.client;
    ASSERT_NE(client.Lobby(), nullptr);
    // An attempt against the empty port fails and leaves the lobby offline.
    engine::LogCapture log;
    // The condition runs frames of its own with a step of 1.0 and then looks for the warning, so
    // the test goes on only after a background attempt has really failed.
    ASSERT_TRUE(PumpUntil({&client}, [&] {
        client.Frame(1.0);
        return log.Contains(spdlog::level::warn, "Background start attempt failed");
    }));
    client.Frame();
    // A failed background attempt must leave the status line as it was.
    EXPECT_EQ(client.TextOf("Status"), kUnreachable);

    offline.server.Start();
    // The first profile marks the change to online. The client is neither restarted nor tapped in
    // the meantime, so it must come from a background attempt.
    ASSERT_TRUE(PumpUntil(
        {&client},
        [&] {
            client.Frame(1.0);
            return client.Lobby()->CurrentProfile().has_value();
        },
        60));
    EXPECT_EQ(client.TextOf("Status"), "The game server is back: online play is open.");
    // Coming online happens in place: the scene stays, and the panel closed next is still the
    // offline one.
    EXPECT_EQ(client.Scene(), "Lobby");

    ASSERT_TRUE(client.Tap("OfflinePanelBack"));
    client.Frame();
    ASSERT_TRUE(client.Tap("PlayOnline"));
    client.Frame();
    ASSERT_TRUE(client.Tap("QuickOneVsOne"));
    // A matchmaker ticket shows that the tap started a real search, which the status line alone
    // would not prove.
    ASSERT_TRUE(PumpUntil({&client}, [&] { return client.Quorvi()->ActiveMatchmakerTicket(); }));
    EXPECT_NE(client.TextOf("Status"), kUnreachable);
}

}  // namespace
}  // namespace velmora::bootstrap
