#pragma once

#include <optional>
#include <string_view>

#include "core/match_state.hpp"
#include "core/move_option.hpp"
#include "core/ruleset_config.hpp"

namespace velmora::presentation {

// The rules a newcomer meets without being told, each explained once, when it first applies.
enum class FirstMatchHint { LeaveYard, SafeCell, ExactFinish, ThirdSix };

// Its name in the seen notices ("hint.leave_yard") and the key of its text.
std::string_view HintName(FirstMatchHint hint);

// The hint a card just drawn by `color` calls for (the draw recorded, its sixes counted):
// one six short of losing the turn; no move because every pawn still in play waits in the
// yard for the entry card; or a pawn in the home lane that the card would carry past home.
std::optional<FirstMatchHint> HintForCard(const core::MatchState& state,
                                          const core::RulesetConfig& rules, core::PlayerColor color,
                                          int roll);

// The hint a move calls for: a pawn that comes to stand on a safe cell of the ring (other
// than by leaving its yard).
std::optional<FirstMatchHint> HintForMove(const core::RulesetConfig& rules,
                                          const core::MoveOption& move);

}  // namespace velmora::presentation
