/*
 * Repeats the start after the player chose to go on offline, until the server gives an answer.
 * RetryStartInBackgroundAsync waits, checks the scene and calls TryStartAsync, which turns a
 * failure into an empty result so that the loop can go on. An answer then goes through the same
 * VelmoraAppBootstrap gates as a normal start.
 */
#include "app/background_start.hpp"

#include <algorithm>
#include <exception>
#include <optional>

#include "app/velmora_app_bootstrap.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/tasks/awaitables.hpp"
#include "lobby/lobby_controller.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "ui/scene_names.hpp"

namespace velmora::bootstrap {

namespace {

// The remote configuration of the server, or nothing when it did not answer.
engine::Task<std::optional<networking::BootstrapResponse>> TryStartAsync() {
    networking::QuorviGameService* quorvi = networking::QuorviGameService::Instance();
    if (!quorvi) co_return std::nullopt;
    try {
        co_await quorvi->InitializeAsync();
        co_return co_await quorvi->GetBootstrapAsync();
    } catch (const std::exception& error) {
        engine::Log().warn("Background start attempt failed: {}", error.what());
    }
    co_return std::nullopt;
}

}  // namespace

engine::Task<> RetryStartInBackgroundAsync() {
    engine::Engine& engine = engine::Engine::Current();
    for (std::size_t attempt = 0;; ++attempt) {
        // The index stops at the last entry: attempt 0 waits 2 s, attempt 4 waits 30 s, and
        // attempt 5 again 30 s.
        co_await engine::WaitRealSeconds(
            kBackgroundStartWaits[std::min(attempt, kBackgroundStartWaits.size() - 1)]);
        // A turn skipped outside the lobby still counts as an attempt, so the next wait may be
        // longer.
        if (engine.ActiveSceneName() != scenes::kLobbySceneName) continue;
        const std::optional<networking::BootstrapResponse> response = co_await TryStartAsync();
        if (!response) continue;
        if (const auto refusal = VelmoraAppBootstrap::ReadRemoteConfiguration(*response)) {
            VelmoraAppBootstrap::ShowBlockingOverlay(refusal->title, refusal->message,
                                                     refusal->updateRequired, refusal->updateUrl);
            co_return;
        }
        VelmoraAppBootstrap::FinishStart();
        if (auto* lobby = engine.FindComponent<lobby::LobbyController>()) lobby->OpenOnlinePlay();
        co_return;
    }
}

}  // namespace velmora::bootstrap
