/*
 * Saves the chosen match as a context text and a bot difficulty, and reads them back in the scene
 * that runs it. Store and Load share the same keys, and the two mapping functions are each other's
 * inverse for the four modes, while an absent or unfamiliar text gives an online match.
 */
#include "ui/match_launch.hpp"

#include "engine/store/key_value_store.hpp"

namespace velmora::scenes {

MatchLaunchMode MatchLaunch::ModeFromContext(std::string_view context) {
    if (context == "offline") return MatchLaunchMode::OfflineBot;
    if (context == "local") return MatchLaunchMode::Local;
    if (context == "practice") return MatchLaunchMode::Practice;
    return MatchLaunchMode::Online;
}

const char* MatchLaunch::ContextOf(MatchLaunchMode mode) {
    switch (mode) {
        case MatchLaunchMode::OfflineBot:
            return "offline";
        case MatchLaunchMode::Local:
            return "local";
        case MatchLaunchMode::Practice:
            return "practice";
        case MatchLaunchMode::Online:
            break;
    }
    return "online";
}

MatchLaunch MatchLaunch::Load(const engine::KeyValueStore& store) {
    MatchLaunch launch;
    launch.Mode = ModeFromContext(store.GetString(ContextKey, "online"));
    launch.Difficulty = store.GetInt(DifficultyKey, DefaultDifficulty);
    return launch;
}

void MatchLaunch::Store(engine::KeyValueStore& store) const {
    store.SetString(ContextKey, Context());
    // A match without a bot leaves the stored difficulty as it was, so the last one survives.
    if (HasBot()) store.SetInt(DifficultyKey, Difficulty);
    store.Flush();
}

}  // namespace velmora::scenes
