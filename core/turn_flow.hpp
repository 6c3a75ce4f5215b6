#pragma once

#include <string>
#include <vector>

#include "core/ludo_rules.hpp"

namespace velmora::core {

// What a drawn card leaves the turn with, once the three-sixes rule and the
// legal moves have been looked at.
struct DrawOutcome {
    int Roll = 0;
    bool Forfeited = false;              // the last of MaxConsecutiveSixes sixes in a row
    std::vector<MoveOption> LegalMoves;  // empty when forfeited
    bool PassesTurn() const { return Forfeited || LegalMoves.empty(); }
};

// The turn decisions every match driver shares (the local driver, the server's
// authoritative match and the simulator). Timing and presentation stay with the
// drivers, which call these between their pauses and animations:
//   BeginTurn -> RecordDraw -> (reveal) -> ResolveDraw -> pass or choose -> ApplyMove
//   -> NextTurnAfterMove.
class TurnFlow {
  public:
    // Players and pawns for the given seats; pawns interleaved by index
    // (first seat's pawn 0, second seat's pawn 0, first seat's pawn 1, ...), all in the yard.
    static MatchState CreateMatch(std::string matchId, MatchMode mode,
                                  std::vector<PlayerState> seats, const RulesetConfig& rules);

    // A repeated turn of the same colour keeps the count of sixes; a new colour resets it.
    static void BeginTurn(MatchState& state, PlayerColor color);

    // The card is pending from here; sixes in a row are counted.
    static void RecordDraw(MatchState& state, int roll);

    // After the reveal: the third six forfeits (pending card and count cleared);
    // otherwise the legal moves, with the pending card cleared when there are none.
    static DrawOutcome ResolveDraw(MatchState& state, const RulesetConfig& rules, PlayerColor color,
                                   int roll);

    static void ClearPendingCard(MatchState& state);

    // The mover again on an extra turn, else the next active colour.
    static PlayerColor NextTurnAfterMove(const MatchState& state, const MoveResolution& resolution);

    // After a forfeit or a card with no legal move.
    static PlayerColor NextTurnAfterPass(const MatchState& state);
};

}  // namespace velmora::core
