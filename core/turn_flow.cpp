/*
 * Sets up a match and keeps its turn, card and run-of-sixes fields in step. A turn goes through
 * BeginTurn, RecordDraw and ResolveDraw; then either a move is applied and NextTurnAfterMove names
 * the next colour, or NextTurnAfterPass does. All progress is kept in the MatchState passed in.
 */
#include "core/turn_flow.hpp"

#include <algorithm>
#include <utility>

namespace velmora::core {

MatchState TurnFlow::CreateMatch(std::string matchId, MatchMode mode,
                                 std::vector<PlayerState> seats, const RulesetConfig& rules) {
    MatchState state;
    state.MatchId = std::move(matchId);
    state.Mode = mode;
    state.TurnColor = seats.empty() ? PlayerColor::Red : seats.front().Color;
    state.Players = std::move(seats);
    state.Pawns.reserve(state.Players.size() *
                        static_cast<size_t>(std::max(0, rules.PawnsPerPlayer)));
    // Looping over indexes outside and players inside keeps each colour's pawns in increasing
    // index order, which lets GetLegalMoves finish in one pass.
    for (int index = 0; index < rules.PawnsPerPlayer; ++index) {
        for (const PlayerState& player : state.Players) {
            state.Pawns.push_back(PawnState{player.Color, index, -1});
        }
    }
    return state;
}

void TurnFlow::BeginTurn(MatchState& state, PlayerColor color) {
    if (state.GameOver) return;
    // An extra turn keeps the same colour and so its run of sixes, while TurnNumber still goes up.
    if (color != state.TurnColor) state.ConsecutiveSixes = 0;
    state.TurnColor = color;
    ++state.TurnNumber;
}

void TurnFlow::RecordDraw(MatchState& state, int roll) {
    state.PendingCard = roll;
    state.HasPendingCard = true;
    state.ConsecutiveSixes = roll == 6 ? state.ConsecutiveSixes + 1 : 0;
}

DrawOutcome TurnFlow::ResolveDraw(MatchState& state, const RulesetConfig& rules, PlayerColor color,
                                  int roll) {
    DrawOutcome outcome;
    outcome.Roll = roll;
    // The count already includes this card, so RecordDraw must run first. With a limit of 3,
    // counts 1 and 2 play on and the third six ends here before moves are listed.
    if (roll == 6 && state.ConsecutiveSixes >= rules.MaxConsecutiveSixes) {
        ClearPendingCard(state);
        state.ConsecutiveSixes = 0;
        outcome.Forfeited = true;
        return outcome;
    }
    outcome.LegalMoves = LudoRules::GetLegalMoves(state, rules, color, roll);
    // With legal moves the card stays pending until ApplyMove clears it.
    if (outcome.LegalMoves.empty()) ClearPendingCard(state);
    return outcome;
}

void TurnFlow::ClearPendingCard(MatchState& state) {
    state.HasPendingCard = false;
    state.PendingCard = 0;
}

PlayerColor TurnFlow::NextTurnAfterMove(const MatchState& state, const MoveResolution& resolution) {
    if (resolution.ExtraTurn) return resolution.Move.Color;
    return LudoRules::NextActiveColor(state, resolution.Move.Color);
}

PlayerColor TurnFlow::NextTurnAfterPass(const MatchState& state) {
    return LudoRules::NextActiveColor(state, state.TurnColor);
}

}  // namespace velmora::core
