#include "app/game_scenes.hpp"

#include "app/bootstrap_scene.hpp"
#include "app/velmora_app_bootstrap.hpp"
#include "engine/engine.hpp"
#include "lobby/lobby_scene.hpp"
#include "match/match_scene.hpp"

namespace velmora::bootstrap {

void RegisterGameScenes(engine::Engine& engine,
                        std::optional<networking::GameServerSettings> server) {
    engine.RegisterScene(kBootstrapSceneName, [server = std::move(server)](engine::Engine& e) {
        BuildBootstrapScene(e, server);
    });
    engine.RegisterScene(lobby::kLobbySceneName, lobby::BuildLobbyScene);
    engine.RegisterScene(presentation::kMatchSceneName, presentation::BuildMatchScene);
}

}  // namespace velmora::bootstrap
