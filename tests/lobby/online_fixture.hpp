#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/event.hpp"
#include "engine/platform/platform.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "lobby/lobby_controller.hpp"
#include "match/match_presentation_controller.hpp"
#include "match/player_hud_controller.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/networking/support/recording_relay.hpp"
#include "tests/networking/support/test_server.hpp"

namespace velmora::testing {

// A real server and two whole game apps, each with its own installation, started into
// the lobby. Client a reaches the server through a relay that can cut its connections.
class OnlineFixture : public ::testing::Test {
  protected:
    // The settings come in by value, so changing the port affects this copy alone and b keeps its
    // direct route.
    static networking::GameServerSettings Through(const networking::testing::RecordingRelay& relay,
                                                  networking::GameServerSettings settings) {
        settings.port = relay.Port();
        return settings;
    }

    // The order of these members matters: the relay needs the server's port and a needs the
    // relay's. Destruction runs backwards, so the clients go before the relay and the server.
    networking::testing::TestServer server;
    networking::testing::RecordingRelay relay{server.Port()};
    GameClient a{Through(relay, server.ClientSettings()), NewDataFolder()};
    GameClient b{server.ClientSettings(), NewDataFolder()};

    void StartBoth() {
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
            return a.Lobby() && a.Lobby()->CurrentProfile() && b.Lobby() &&
                   b.Lobby()->CurrentProfile();
        }));
    }

    void WaitForMatchScenes() {
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return InOnlineMatch(a) && InOnlineMatch(b); }));
        EXPECT_NE(a.Presenter()->LocalColor(), b.Presenter()->LocalColor());
    }

    // Both in the lobby; a opens a private room that b joins by its code; both in the match,
    // on seats of their own. `whileWaiting` runs while a's waiting screen shows the code.
    void StartPrivateMatch(const std::function<void()>& whileWaiting = {}) {
        ASSERT_TRUE(testing::StartPrivateMatch(a, b, whileWaiting));
        EXPECT_NE(a.Presenter()->LocalColor(), b.Presenter()->LocalColor());
    }

    // Both play by taps until `watcher` has seen `count` more applied moves.
    bool PlayMoves(GameClient& watcher, int count) {
        int moves = 0;
        engine::EventSubscription<const networking::MoveAppliedMessage&> counter(
            watcher.Realtime()->MoveApplied, [&](const auto&) { ++moves; });
        return PumpUntil({&a, &b}, [&] {
            a.PlayTurnStep();
            b.PlayTurnStep();
            return moves >= count;
        });
    }

    static bool ResultShown(GameClient& client) {
        return client.Scene() == "Match" && client.Engine().FindNode("ResultPanel") != nullptr;
    }
    static std::string ResultText(GameClient& client) { return client.TextOf("ResultText"); }

    // The seconds shown on the plate whose turn it is ("" when none is).
    static std::string ActiveTimerText(GameClient& client) {
        auto* hud = client.Engine().FindComponent<presentation::PlayerHudController>();
        if (!hud || hud->ActiveColor() < 0) return "";
        engine::Node* seat = client.Engine().FindNode("Seat" + std::to_string(hud->ActiveColor()));
        engine::Node* timer = seat ? seat->Find("Timer") : nullptr;
        auto* text = timer ? timer->GetComponent<engine::Text>() : nullptr;
        return text && !text->GetText().empty() && std::isdigit(text->GetText()[0])
                   ? text->GetText()
                   : "";
    }

    // Gives -1 while there is no lobby or profile, which keeps "not loaded" apart from a player
    // with 0 matches.
    static int ProfileMatches(GameClient& client) {
        lobby::LobbyController* lobby = client.Lobby();
        return lobby && lobby->CurrentProfile() ? lobby->CurrentProfile()->matches : -1;
    }

    static std::string Lowered(std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    }
};

}  // namespace velmora::testing
