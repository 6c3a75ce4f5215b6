#pragma once

#include <optional>
#include <vector>

#include "core/match_state.hpp"
#include "core/move_option.hpp"
#include "core/ring_occupancy.hpp"
#include "core/ruleset_config.hpp"

namespace velmora::core {

// Stateless move rules: list, build and apply moves, and name the next colour.
// Drawing cards, timing and the three-sixes forfeit belong to the match drivers.
class LudoRules {
  public:
    // At most one move per pawn, in increasing pawn index; empty for a card outside
    // 1..6 or a finished match.
    static std::vector<MoveOption> GetLegalMoves(const MatchState& state,
                                                 const RulesetConfig& rules, PlayerColor color,
                                                 int roll);

    // The order of the tests is part of the rules: the first failing one ends the attempt.
    static bool TryBuildMove(const MatchState& state, const RulesetConfig& rules,
                             const PawnState& pawn, int roll, std::optional<MoveOption>& option);

    // Changes state in place. Throws std::logic_error "Pawn not found." or "Stale move."
    // before changing anything. Beyond those two checks the move is trusted.
    static MoveResolution ApplyMove(MatchState& state, const RulesetConfig& rules,
                                    const MoveOption& move, int roll);

    static PlayerColor NextActiveColor(const MatchState& state, PlayerColor current);

  private:
    // The first two tests of TryBuildMove: a finished pawn never moves, a pawn in the
    // yard needs the entry card, and no move overshoots home.
    static bool ReachTarget(const RulesetConfig& rules, const PawnState& pawn, int roll,
                            int& target);
    // The remaining tests, over an occupancy gathered once for all pawns of one
    // colour; `blockades` are the opponent blockades that stop the mover's passing.
    static bool BuildMove(const MatchState& state, const RingOccupancy& occupancy,
                          RingOccupancy::CellSet blockades, const RulesetConfig& rules,
                          const PawnState& pawn, int target, MoveOption& option);
    static bool StopsPassing(const RulesetConfig& rules);
    static const PawnState* FirstOpponentOnCell(const MatchState& state, PlayerColor mover,
                                                int global);
};

}  // namespace velmora::core
