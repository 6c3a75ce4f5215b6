#pragma once

#include <string>

#include "core/player_color.hpp"

namespace velmora::sim {

std::string DifficultyName(core::BotDifficulty difficulty);  // "Easy", "Normal", ...
std::string ColorName(core::PlayerColor color);              // "Red", "Green", ...

}  // namespace velmora::sim
