/*
 * Builds a mid-game state with fixed pawn places by creating an ordinary two-player match and then
 * overwriting its pawns' progress and turn number.
 */
#include "bench/core/mid_game_position.hpp"

#include "core/turn_flow.hpp"

namespace velmora::bench {

core::MatchState MidGamePosition() {
    using core::PlayerColor;
    core::PlayerState red;
    red.Color = PlayerColor::Red;
    core::PlayerState yellow;
    yellow.Color = PlayerColor::Yellow;
    yellow.Team = 1;
    core::MatchState state = core::TurnFlow::CreateMatch("bench", core::MatchMode::OneVsOne,
                                                         {red, yellow}, core::RulesetConfig{});
    // Progress -1 is the yard. A 4 takes Red's pawn from 25 to cell 29, where Yellow's pawn at
    // progress 3 stands.
    const int redProgress[] = {-1, 9, 25, 40};
    const int yellowProgress[] = {3, 14, 30, 53};  // global cells 29, 40, 4 and the home lane
    for (int index = 0; index < 4; ++index) {
        state.GetPawn(PlayerColor::Red, index)->Progress = redProgress[index];
        state.GetPawn(PlayerColor::Yellow, index)->Progress = yellowProgress[index];
    }
    state.TurnNumber = 61;
    return state;
}

}  // namespace velmora::bench
