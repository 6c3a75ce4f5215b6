#pragma once

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "base/secure_random.hpp"
#include "core/card_source.hpp"
#include "engine/headless/headless_app.hpp"
#include "engine/store/key_value_store.hpp"
#include "match/match_scene.hpp"
#include "match/offline_match_controller.hpp"
#include "match/pawn_view.hpp"
#include "ui/match_launch.hpp"
#include "ui/scene_names.hpp"

namespace velmora::presentation::testing {

// The "Match" scene on a headless 1080 x 1920 app with the manual clock, for a stored
// context, and a "Lobby" scene that is only a name to return to. `driver` is null for an
// online context.
class MatchSceneFixture {
  public:
    explicit MatchSceneFixture(const std::string& context, int difficulty = 1) {
        // Frames are not drawn: the tests look at the objects, not at pixels.
        engine.SetDrawEnabled(false);
        engine.RegisterScene(scenes::kMatchSceneName, BuildMatchScene);
        engine.RegisterScene("Lobby", [](engine::Engine&) {});
        engine.GetStore().SetString(scenes::MatchLaunch::ContextKey, context);
        engine.GetStore().SetInt(scenes::MatchLaunch::DifficultyKey, difficulty);
        engine.LoadScene(scenes::kMatchSceneName);
        app.Frame();
        driver = engine.FindComponent<OfflineMatchController>();
        // Only a match on this device has a local driver.
        if (driver) {
            driver->botSeed = BotSeed;
            driver->byteSource = [this] {
                if (bytes.empty()) return random.NextByte();
                const std::uint8_t next = bytes.front();
                bytes.pop_front();
                return next;
            };
        }
        app.Frame();
    }

    static constexpr int BotSeed = 20261223;

    // Cards to draw next (1..6); once they run out the cards are random again.
    void QueueCards(std::initializer_list<int> cards) {
        for (int card : cards) bytes.push_back(static_cast<std::uint8_t>(card - 1));
    }

    // Frames of 1/60 s until the condition holds (at most `seconds` of match time).
    bool RunUntil(const std::function<bool()>& condition, double seconds = 30) {
        return app.RunUntil(condition, static_cast<int>(seconds * 60));
    }

    core::MatchState& State() { return *driver->State(); }

    // Sound goes to SDL's dummy device, so that effects are played (and counted).
    static bool UseDummyAudio() { return setenv("SDL_AUDIODRIVER", "dummy", 0) == 0; }

    bool dummyAudio = UseDummyAudio();
    engine::HeadlessApp app;
    engine::Engine& engine = app.GetEngine();
    OfflineMatchController* driver = nullptr;
    std::deque<std::uint8_t> bytes;
    engine::SecureByteSource random;
};

}  // namespace velmora::presentation::testing
