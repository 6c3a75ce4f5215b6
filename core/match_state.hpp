#pragma once

#include <string>
#include <vector>

#include "core/player_color.hpp"

namespace velmora::core {

// Progress model: -1 yard, 0..51 outer ring from the colour's start cell,
// 52..FinishProgress-1 home lane, FinishProgress home.
struct PawnState {
    PlayerColor Color = PlayerColor::Red;
    int Index = 0;
    int Progress = -1;
};

struct PlayerState {
    std::string UserId;
    PlayerColor Color = PlayerColor::Red;
    int Team = 0;
    bool Connected = true;
    bool Surrendered = false;
    int Captures = 0;
    int FinishedPawns = 0;
};

struct MatchState {
    std::string MatchId;
    int ProtocolVersion = 1;
    MatchMode Mode = MatchMode::OneVsOne;
    PlayerColor TurnColor = PlayerColor::Red;
    int TurnNumber = 0;
    int ConsecutiveSixes = 0;
    bool HasPendingCard = false;
    int PendingCard = 0;
    bool GameOver = false;
    PlayerColor WinnerColor = PlayerColor::Red;
    std::vector<PlayerState> Players;
    std::vector<PawnState> Pawns;

    // The stored instance (changes through it change the match), or nullptr.
    // Inline: the move rules look pawns up on every listing.
    PawnState* GetPawn(PlayerColor color, int index) {
        for (PawnState& pawn : Pawns) {
            if (pawn.Color == color && pawn.Index == index) return &pawn;
        }
        return nullptr;
    }
    const PawnState* GetPawn(PlayerColor color, int index) const {
        return const_cast<MatchState*>(this)->GetPawn(color, index);
    }
    PlayerState* GetPlayer(PlayerColor color) {
        for (PlayerState& player : Players) {
            if (player.Color == color) return &player;
        }
        return nullptr;
    }
    const PlayerState* GetPlayer(PlayerColor color) const {
        return const_cast<MatchState*>(this)->GetPlayer(color);
    }
};

}  // namespace velmora::core
