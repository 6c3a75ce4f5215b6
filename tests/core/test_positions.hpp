/*
 * Builds matches through TurnFlow::CreateMatch and then overwrites pawn progress directly, so a
 * test can start from a chosen position without playing up to it.
 */
#pragma once

#include <initializer_list>
#include <tuple>

#include "core/turn_flow.hpp"

namespace velmora::core::testing {

inline PlayerState Seat(PlayerColor color, int team) {
    PlayerState seat;
    seat.UserId = "user-" + std::to_string(ToInt(color));
    seat.Color = color;
    seat.Team = team;
    return seat;
}

// A Red-against-Yellow classic match with every pawn in the yard.
inline MatchState TwoPlayerMatch() {
    return TurnFlow::CreateMatch("test", MatchMode::OneVsOne,
                                 {Seat(PlayerColor::Red, 0), Seat(PlayerColor::Yellow, 1)},
                                 RulesetConfig::Classic());
}

inline MatchState FourPlayerMatch() {
    std::vector<PlayerState> seats;
    // c % 2 puts the seats on teams 0, 1, 0, 1.
    for (int c = 0; c < 4; ++c) seats.push_back(Seat(ColorFromInt(c), c % 2));
    return TurnFlow::CreateMatch("test4", MatchMode::FourPlayer, seats, RulesetConfig::Classic());
}

// Places pawns: each entry is (colour, index, progress).
inline void Place(MatchState& state,
                  std::initializer_list<std::tuple<PlayerColor, int, int>> pawns) {
    // Only Progress is written: finished counts stay as they were and the position is not checked
    // against the rules. The colour must have a seat, since the pawn is dereferenced.
    for (auto [color, index, progress] : pawns) state.GetPawn(color, index)->Progress = progress;
}

}  // namespace velmora::core::testing
