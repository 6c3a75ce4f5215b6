/*
 * Ties each scene name to the function that builds the scene, with the server settings handed to
 * the bootstrap builder alone.
 */
#include "app/game_scenes.hpp"

#include "app/bootstrap_scene.hpp"
#include "app/velmora_app_bootstrap.hpp"
#include "engine/engine.hpp"
#include "lobby/lobby_scene.hpp"
#include "match/match_scene.hpp"
#include "ui/scene_names.hpp"

namespace velmora::bootstrap {

void RegisterGameScenes(engine::Engine& engine,
                        std::optional<networking::GameServerSettings> server) {
    // The closure owns the settings, since the scene is built later, when the parameter is gone.
    engine.RegisterScene(
        scenes::kBootstrapSceneName,
        [server = std::move(server)](engine::Engine& e) { BuildBootstrapScene(e, server); });
    engine.RegisterScene(scenes::kLobbySceneName, lobby::BuildLobbyScene);
    engine.RegisterScene(scenes::kMatchSceneName, presentation::BuildMatchScene);
}

}  // namespace velmora::bootstrap
