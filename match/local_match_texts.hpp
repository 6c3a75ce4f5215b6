/*
 * Offers the message keys and text functions for a local match's status line and result panel,
 * with the wording chosen by LocalMatchSetup.
 */
#pragma once

#include <string>

#include "core/player_color.hpp"
#include "match/local_match_setup.hpp"

namespace velmora::presentation {

inline constexpr const char* kChoosePawnKey = "match.choose_pawn";
inline constexpr const char* kThreeSixesKey = "match.three_sixes";

// The status line at the start of a turn.
std::string TurnStatusText(const LocalMatchSetup& setup, core::PlayerColor color,
                           core::BotDifficulty difficulty);

// Both strings are already translated when they are returned, ready to show.
struct ResultTexts {
    std::string Status;
    std::string Panel;
};

ResultTexts ResultTextsFor(const LocalMatchSetup& setup, core::PlayerColor winner);

}  // namespace velmora::presentation
