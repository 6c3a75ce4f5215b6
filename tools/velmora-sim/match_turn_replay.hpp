#pragma once

#include <string>

#include "protocol/card_sequence/match_card_export.hpp"

namespace velmora::sim {

// Replays a stored match's turns with the rules: each card must be drawn by the colour whose
// turn it was, and each move must name the card of that turn, with its colour and value, and
// move a pawn the card can move. A seat that gave up leaves the turn order after the card it
// names (`surrenderedAfterCard`); one stored before that was kept, when its turn comes and
// the card is another colour's. Returns the first thing that does not
// fit, as the failure text; empty when the whole match replays. Expects the card numbers to
// run from 1 without a gap and the moves' card numbers to rise.
std::string FirstTurnProblem(const networking::MatchCardExport& match);

}  // namespace velmora::sim
