#pragma once

#include <string>

#include "core/player_color.hpp"
#include "match/local_match_setup.hpp"

namespace velmora::presentation {

inline constexpr const char* kChoosePawnText = "CHOOSE A PAWN";
inline constexpr const char* kThreeSixesText = "THREE SIXES - TURN LOST";

// The status line at the start of a turn.
std::string TurnStatusText(const LocalMatchSetup& setup, core::PlayerColor color,
                           core::BotDifficulty difficulty);

struct ResultTexts {
    std::string Status;
    std::string Panel;
};

ResultTexts ResultTextsFor(const LocalMatchSetup& setup, core::PlayerColor winner);

}  // namespace velmora::presentation
