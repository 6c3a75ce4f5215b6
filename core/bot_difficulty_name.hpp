#pragma once

#include <optional>
#include <string_view>

#include "core/player_color.hpp"

namespace velmora::core {

// The lower-case names of the strengths ("easy" to "master"), as command lines and
// configuration files write them.
std::string_view BotDifficultyKey(BotDifficulty difficulty);

// The strength of a name, in any letter case; none for another name.
std::optional<BotDifficulty> BotDifficultyFromKey(std::string_view key);

}  // namespace velmora::core
