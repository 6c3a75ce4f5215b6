#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/match_state.hpp"
#include "core/move_option.hpp"
#include "core/ruleset_config.hpp"
#include "core/search_brain.hpp"

namespace velmora::sim {

struct BotSeat {
    core::PlayerColor Color = core::PlayerColor::Red;
    core::BotDifficulty Difficulty = core::BotDifficulty::Normal;
};

// Far above any real match (a few hundred turns); only a configuration in which
// no colour can ever finish reaches it.
inline constexpr int kDefaultTurnLimit = 20000;

struct MatchSetup {
    std::vector<BotSeat> Seats;  // seat order; the first seat opens the match
    core::RulesetConfig Rules;
    std::uint64_t Seed = 0;  // cards and every bot are derived from it
    int TurnLimit = kDefaultTurnLimit;
};

enum class TurnKind { Move, NoLegalMove, ThreeSixes };

struct TurnEvent {
    int TurnNumber = 0;
    core::PlayerColor Color = core::PlayerColor::Red;
    int Card = 0;
    TurnKind Kind = TurnKind::Move;
    core::MoveResolution Resolution;  // meaningful only for a move
};

struct MatchResult {
    bool Finished = false;  // false when the turn limit ended the match
    core::PlayerColor Winner = core::PlayerColor::Red;
    int Turns = 0;
    core::MatchState Final;  // the state after the last turn
};

using TurnObserver = std::function<void(const TurnEvent&)>;

// Plays one whole bot-against-bot match with seeded cards and seeded bots. `visitor`
// watches every turn the Master bots' searches look at (tests).
MatchResult PlayMatch(const MatchSetup& setup, const TurnObserver& observer = {},
                      const core::SearchVisitor& visitor = {});

// The same value for the same (base, stream) everywhere: per-game and per-bot seeds.
std::uint64_t DeriveSeed(std::uint64_t base, std::uint64_t stream);

}  // namespace velmora::sim
