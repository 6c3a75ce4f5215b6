/*
 * Maps bot strengths to lower-case names and back through one table whose positions are the enum's
 * numeric values.
 */
#include "core/bot_difficulty_name.hpp"

#include <array>
#include <cctype>

namespace velmora::core {
namespace {

constexpr std::array<std::string_view, kBotDifficultyCount> kKeys{"easy", "normal", "hard",
                                                                  "expert", "master"};

// Only `a` is lowered, so `b` must already be lower case: "HARD" matches "hard", not the reverse.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return true;
}

}  // namespace

std::string_view BotDifficultyKey(BotDifficulty difficulty) {
    // A value outside 0..4 throws std::out_of_range.
    return kKeys.at(static_cast<std::size_t>(difficulty));
}

std::optional<BotDifficulty> BotDifficultyFromKey(std::string_view key) {
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (SameIgnoringCase(key, kKeys[i])) return static_cast<BotDifficulty>(i);
    }
    return std::nullopt;
}

}  // namespace velmora::core
