#pragma once

#include <optional>
#include <utility>

#include "core/ludo_rules.hpp"
#include "core/search_brain.hpp"
#include "core/seeded_random.hpp"

namespace velmora::core {

// Picks one move for a colour that has drawn a card: a fixed linear score per
// legal move, then by difficulty the best, a near-best or a random move; Master
// leaves the choice to its SearchBrain.
class BotBrain {
  public:
    explicit BotBrain(int seed);

    // Never changes state. No move when nothing is legal.
    std::optional<MoveOption> Choose(const MatchState& state, const RulesetConfig& rules,
                                     PlayerColor color, int roll, BotDifficulty difficulty);

    // Choose when the caller already holds the legal moves: `legal` must be
    // LudoRules::GetLegalMoves(state, rules, color, roll). Same choice, same draws.
    std::optional<MoveOption> ChooseAmong(const MatchState& state, const RulesetConfig& rules,
                                          PlayerColor color, const std::vector<MoveOption>& legal,
                                          BotDifficulty difficulty);

    // Watches the Master search (tests).
    void SetSearchVisitor(SearchVisitor visitor) { search_.SetVisitor(std::move(visitor)); }

    // Exposed for tests and tools; single precision, terms added in a fixed order.
    static float Score(const MatchState& state, const RulesetConfig& rules, const MoveOption& move);

  private:
    // The score with the occupancy and the opponents' reach gathered once per choice.
    static float Score(const RingOccupancy& occupancy, RingOccupancy::CellSet threatened,
                       const RulesetConfig& rules, const MoveOption& move);
    static int CountOwnOnCell(const RingOccupancy& occupancy, PlayerColor color, int globalCell);
    static bool IsThreatened(RingOccupancy::CellSet threatened, PlayerColor color, int progress);
    static bool IsThreatenedDestination(RingOccupancy::CellSet threatened, PlayerColor color,
                                        int progress);

    SeededRandom random_;
    SearchBrain search_;
};

}  // namespace velmora::core
