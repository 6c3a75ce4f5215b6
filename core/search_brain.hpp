#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/ludo_rules.hpp"
#include "core/position_value.hpp"

namespace velmora::core {

// Every turn the search looks at: the position, the colour to move, its card and the legal
// moves it weighs there (the root's included). For tests, which hold the lists against the rules.
using SearchVisitor = std::function<void(const MatchState& state, PlayerColor color, int roll,
                                         const std::vector<MoveOption>& moves)>;

// The Master bot: expectimax over the turns after a move. The six card values are equally
// likely (as every card source deals them); at each turn the colour to move picks the move
// best for itself, and the turns at the horizon are valued by ValuePosition. The search
// deepens one turn at a time while the next depth fits in the node budget, so its cost is
// bounded without a clock. It draws no random numbers: the same position and card give the
// same move.
class SearchBrain {
  public:
    // Moves applied per decision, at most, over all depths.
    static constexpr long kNodeBudget = 600;
    static constexpr int kMaxDepth = 4;

    // `legal` must be LudoRules::GetLegalMoves(state, rules, color, roll) with the card
    // recorded in `state` (TurnFlow::RecordDraw), as the drivers hold it. No move when
    // `legal` is empty.
    std::optional<MoveOption> ChooseAmong(const MatchState& state, const RulesetConfig& rules,
                                          PlayerColor color, const std::vector<MoveOption>& legal);

    void SetVisitor(SearchVisitor visitor) { visitor_ = std::move(visitor); }

    // The depth in turns of the last decision's search (0 for a forced move).
    int LastDepth() const { return lastDepth_; }

  private:
    struct Search;

    SearchVisitor visitor_;
    int lastDepth_ = 0;
};

}  // namespace velmora::core
