/*
 * Starts a match without a server by leaving its settings in the key-value store, under keys owned
 * by OfflineMatchController, and then loading the match scene.
 */
#include "lobby/local_start_menu.hpp"

#include "engine/engine.hpp"
#include "engine/store/key_value_store.hpp"
#include "match/match_scene.hpp"
#include "match/offline_match_controller.hpp"

namespace velmora::lobby {

using presentation::OfflineMatchController;

void LocalStartMenu::StartOfflineBot(core::BotDifficulty difficulty) {
    engine::KeyValueStore& store = GetEngine().GetStore();
    store.SetString(OfflineMatchController::ContextKey, "offline");
    store.SetInt(OfflineMatchController::DifficultyKey, static_cast<int>(difficulty));
    SaveAndLoadMatch();
}

void LocalStartMenu::StartLocalMultiplayer() {
    GetEngine().GetStore().SetString(OfflineMatchController::ContextKey, "local");
    SaveAndLoadMatch();
}

// Difficulty is written as 0 so that a value stored by an earlier bot match does not carry over.
void LocalStartMenu::StartPractice() {
    engine::KeyValueStore& store = GetEngine().GetStore();
    store.SetString(OfflineMatchController::ContextKey, "practice");
    store.SetInt(OfflineMatchController::DifficultyKey, 0);
    SaveAndLoadMatch();
}

// Flushes before the load is spawned, so the settings are written out before the scene changes.
void LocalStartMenu::SaveAndLoadMatch() {
    GetEngine().GetStore().Flush();
    GetEngine().Spawn(GetEngine().LoadSceneAsync(presentation::kMatchSceneName));
}

}  // namespace velmora::lobby
