#pragma once

#include <optional>

#include "core/ludo_rules.hpp"
#include "core/seeded_random.hpp"

namespace velmora::core {

// Picks one move for a colour that has drawn a card: a fixed linear score per
// legal move, then by difficulty the best, a near-best or a random move.
class BotBrain {
  public:
    explicit BotBrain(int seed);

    // Never changes state. No move when nothing is legal.
    std::optional<MoveOption> Choose(const MatchState& state, const RulesetConfig& rules,
                                     PlayerColor color, int roll, BotDifficulty difficulty);

    // Exposed for tests and tools; single precision, terms added in a fixed order.
    static float Score(const MatchState& state, const RulesetConfig& rules, const MoveOption& move);

  private:
    static int CountOwnOnCell(const MatchState& state, PlayerColor color, int globalCell);
    static bool IsThreatened(const MatchState& state, PlayerColor color, int progress);
    static bool IsThreatenedDestination(const MatchState& state, PlayerColor color, int progress);
    static bool HasOpponentWithinReach(const MatchState& state, PlayerColor color, int cell);

    SeededRandom random_;
};

}  // namespace velmora::core
