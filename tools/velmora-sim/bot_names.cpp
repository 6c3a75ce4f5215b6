/*
 * Turns the enums into English words by using their numbers as indexes into fixed tables, so each
 * table must follow its enum's order. A number beyond a table makes `at` throw std::out_of_range.
 */
#include "tools/velmora-sim/bot_names.hpp"

#include <array>

namespace velmora::sim {
namespace {

constexpr std::array<std::string_view, core::kBotDifficultyCount> kDifficultyNames{
    "Easy", "Normal", "Hard", "Expert", "Master"};
constexpr std::array<std::string_view, 4> kColorNames{"Red", "Green", "Yellow", "Blue"};

}  // namespace

std::string DifficultyName(core::BotDifficulty difficulty) {
    return std::string(kDifficultyNames.at(static_cast<std::size_t>(difficulty)));
}

std::string ColorName(core::PlayerColor color) {
    return std::string(kColorNames.at(static_cast<std::size_t>(core::ToInt(color))));
}

}  // namespace velmora::sim
