/*
 * Finds pawns by colour and index, and players by colour, with linear searches that return a
 * pointer into the vector, which is valid only until the vector reallocates or the element is
 * moved.
 */
#include "core/match_state.hpp"

#include <algorithm>
#include <utility>

namespace velmora::core {

PawnState* MatchState::GetPawn(PlayerColor color, int index) {
    // as_const selects the const overload; without it this call would recurse into itself.
    return const_cast<PawnState*>(std::as_const(*this).GetPawn(color, index));
}

const PawnState* MatchState::GetPawn(PlayerColor color, int index) const {
    auto it = std::find_if(Pawns.begin(), Pawns.end(), [&](const PawnState& pawn) {
        return pawn.Color == color && pawn.Index == index;
    });
    return it == Pawns.end() ? nullptr : &*it;
}

PlayerState* MatchState::GetPlayer(PlayerColor color) {
    return const_cast<PlayerState*>(std::as_const(*this).GetPlayer(color));
}

const PlayerState* MatchState::GetPlayer(PlayerColor color) const {
    auto it = std::find_if(Players.begin(), Players.end(),
                           [&](const PlayerState& player) { return player.Color == color; });
    return it == Players.end() ? nullptr : &*it;
}

}  // namespace velmora::core
