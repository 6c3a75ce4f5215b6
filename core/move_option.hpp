#pragma once

#include "core/player_color.hpp"

namespace velmora::core {

// One legal move, built by LudoRules::TryBuildMove.
struct MoveOption {
    PlayerColor Color = PlayerColor::Red;
    int PawnIndex = 0;
    int FromProgress = 0;
    int ToProgress = 0;
    bool Captures = false;
    PlayerColor CapturedColor = PlayerColor::Red;  // meaningful only when Captures
    int CapturedPawnIndex = -1;
    bool Finishes = false;
    bool EntersBoard = false;
    int DestinationGlobalCell = -1;  // -1 in the home lane or home

    bool operator==(const MoveOption&) const = default;
};

struct MoveResolution {
    MoveOption Move;
    bool ExtraTurn = false;
    bool MatchEnded = false;
    PlayerColor Winner = PlayerColor::Red;  // always the mover
};

}  // namespace velmora::core
