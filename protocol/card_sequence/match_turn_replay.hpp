#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/match_state.hpp"
#include "protocol/card_sequence/match_card_export.hpp"

namespace velmora::networking {

// One card of a replayed match: the card, the move played with it (none when it passed,
// forfeited or was left unplayed) and the match as it stood after it.
struct ReplayStep {
    ExportedCard card{};
    std::optional<MoveAppliedMessage> move{};
    core::MatchState state{};
};

// A stored match rebuilt card by card with the rules: the match before its first card, each
// card's step, and the first thing that did not fit (empty when the whole match replays; the
// steps then stop before it).
struct MatchTurnReplay {
    core::MatchState start{};
    std::vector<ReplayStep> steps{};
    std::string problem{};
};

// Replays a stored match's turns with the rules: each card must be drawn by the colour whose
// turn it was, and each move must name the card of that turn, with its colour and value, and
// move a pawn the card can move. A seat that gave up leaves the turn order after the card it
// names (`surrenderedAfterCard`); one stored before that was kept, when its turn comes and
// the card is another colour's. Returns the first thing that does not
// fit, as the failure text; empty when the whole match replays. Expects the card numbers to
// run from 1 without a gap and the moves' card numbers to rise.
std::string FirstTurnProblem(const MatchCardExport& match);

// The same replay, keeping the match after every card.
MatchTurnReplay ReplayMatchTurns(const MatchCardExport& match);

}  // namespace velmora::networking
