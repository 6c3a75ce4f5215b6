#pragma once

namespace velmora::core {

// Numeric values are fixed: turn order and topology tables are indexed by them,
// and wire records carry colours as these plain ints.
enum class PlayerColor : int { Red = 0, Green = 1, Yellow = 2, Blue = 3 };

enum class MatchMode : int {
    OneVsOne = 0,
    FourPlayer = 1,
    Teams2v2 = 2,
    OfflineBot = 3,
    Local = 4,
    Practice = 5,
};

// Easy to Expert score each move alone (BotBrain); Master searches the turns that follow
// (SearchBrain).
enum class BotDifficulty : int { Easy = 0, Normal = 1, Hard = 2, Expert = 3, Master = 4 };

inline constexpr int kColorCount = 4;
inline constexpr int kBotDifficultyCount = 5;

constexpr int ToInt(PlayerColor color) {
    return static_cast<int>(color);
}
constexpr PlayerColor ColorFromInt(int value) {
    return static_cast<PlayerColor>(value);
}

}  // namespace velmora::core
