#pragma once

#include <string>
#include <string_view>

namespace velmora::engine {
class KeyValueStore;
}

namespace velmora::scenes {

// Which match the "Match" scene runs: an online one, or one on this device.
enum class MatchLaunchMode { Online, OfflineBot, Local, Practice };

// What the lobby (or the command line) tells the match scene before loading it, kept in
// the persisted store so that a restarted app finds it again.
struct MatchLaunch {
    static constexpr const char* ContextKey = "velmora.match.context";
    static constexpr const char* DifficultyKey = "velmora.bot.difficulty";
    static constexpr int DefaultDifficulty = 1;

    MatchLaunchMode Mode = MatchLaunchMode::Online;
    // The bot's difficulty as stored (0..3 when valid); bot and practice matches only.
    int Difficulty = DefaultDifficulty;

    // "offline", "local" and "practice" name local matches; any other text is online.
    static MatchLaunchMode ModeFromContext(std::string_view context);
    // "online", "offline", "local" or "practice".
    static const char* ContextOf(MatchLaunchMode mode);

    static MatchLaunch Load(const engine::KeyValueStore& store);
    // Writes the context, and the difficulty for a match against a bot, then flushes.
    void Store(engine::KeyValueStore& store) const;

    bool IsLocal() const { return Mode != MatchLaunchMode::Online; }
    bool HasBot() const {
        return Mode == MatchLaunchMode::OfflineBot || Mode == MatchLaunchMode::Practice;
    }
    std::string Context() const { return ContextOf(Mode); }
};

}  // namespace velmora::scenes
