#pragma once

#include <stdexcept>
#include <string>

#include "base/base64.hpp"
#include "engine/headless/headless_app.hpp"
#include "engine/platform/platform.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "match/match_presentation_controller.hpp"
#include "match/match_scene.hpp"
#include "match/offline_match_controller.hpp"
#include "match/pawn_view.hpp"
#include "match/player_hud_controller.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "protocol/store_records.hpp"
#include "settings/settings_service.hpp"
#include "ui/match_launch.hpp"
#include "ui/scene_names.hpp"

namespace velmora::presentation::testing {

// The "Match" scene in an online context, with the realtime service on a surviving node
// whose events the test raises itself (on a 1080 x 1920 headless app unless another window
// size is given), and a game-server service that holds a session of user "u_me" but reaches
// no server (every send fails with "No joined match."). With `colorBlind` a settings service
// with colour-blind play on is there before the scene.
class OnlineSceneFixture {
  public:
    static constexpr const char* LocalUser = "u_me";

    explicit OnlineSceneFixture(engine::ScreenSize screen = {1080, 1920}, bool colorBlind = false)
        : app(screen.width, screen.height) {
        engine.SetDrawEnabled(false);
        engine::KeyValueStore& store = engine.GetStore();
        store.SetString(scenes::MatchLaunch::ContextKey, "online");
        store.SetString(networking::QuorviGameService::SessionKey, TokenFor(LocalUser));
        engine::Node& services = engine.CreateNode("Services");
        engine.MarkSurvivor(services);
        if (colorBlind) {
            store.SetInt(settings::SettingsService::KeyColorBlind, 1);
            services.AddComponent<settings::SettingsService>();
        }
        quorvi = &services.AddComponent<networking::QuorviGameService>();
        networking::GameServerSettings unreachable;
        unreachable.scheme = "http";
        unreachable.host = "127.0.0.1";
        unreachable.port = 1;
        unreachable.requestTimeoutSeconds = 1;
        quorvi->Configure(unreachable);
        realtime = &services.AddComponent<networking::MatchRealtimeService>();
        // The stored session is taken before the connection fails.
        engine::Task<> init = quorvi->InitializeAsync();
        app.RunUntil([&] { return init.IsDone(); }, 100000);
        EXPECT_THROW(init.Result(), std::exception);
        EXPECT_NE(quorvi->Session(), nullptr);

        engine.RegisterScene(scenes::kMatchSceneName, BuildMatchScene);
        engine.RegisterScene("Lobby", [](engine::Engine&) {});
        engine.LoadScene(scenes::kMatchSceneName);
        app.Frames(2);  // built at the end of the first, started in the second
        presenter = engine.FindComponent<MatchPresentationController>();
        hud = engine.FindComponent<PlayerHudController>();
    }

    // A started two-seat match: Red is this user, Yellow the opponent.
    static networking::MatchSnapshot Snapshot(int turnColor, int pendingRoll = 0) {
        networking::MatchSnapshot s;
        s.started = true;
        s.turnColor = turnColor;
        s.pendingRoll = pendingRoll;
        s.turnTicksRemaining = 75;
        s.players = {{LocalUser, "me", 0}, {"u_them", "them", 2}};
        for (int color : {0, 2}) {
            for (int index = 0; index < 4; ++index) s.pawns.push_back({color, index, -1});
        }
        return s;
    }

    bool CardButtonTakesClicks() const { return presenter->Views().cardButton->IsInteractable(); }

    int SelectablePawns() const {
        int n = 0;
        for (PawnView* pawn : presenter->Views().pawns) n += pawn->Selectable() ? 1 : 0;
        return n;
    }

    // Frames until no reveal or walk is being shown.
    void Settle() {
        app.RunUntil([&] { return !presenter->AnimationBusy(); }, 600);
    }

    engine::HeadlessApp app;
    engine::Engine& engine = app.GetEngine();
    networking::QuorviGameService* quorvi = nullptr;
    networking::MatchRealtimeService* realtime = nullptr;
    MatchPresentationController* presenter = nullptr;
    PlayerHudController* hud = nullptr;

  private:
    static std::string UrlSafe(std::string text) {
        std::string encoded = engine::Base64Encode(text);
        for (char& c : encoded) {
            if (c == '+') c = '-';
            if (c == '/') c = '_';
        }
        return encoded;
    }
    static std::string TokenFor(const std::string& userId) {
        return UrlSafe(R"({"alg":"HS256"})") + "." +
               UrlSafe(R"({"uid":")" + userId + R"(","usn":"me","exp":4102444800})") + ".sig";
    }
};

}  // namespace velmora::presentation::testing
