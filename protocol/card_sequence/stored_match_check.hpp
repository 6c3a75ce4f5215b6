#pragma once

#include "protocol/card_sequence/card_sequence_verifier.hpp"
#include "protocol/card_sequence/match_card_export.hpp"

namespace velmora::networking {

// The card check of a stored match (`velmora-server export-match`, a replay): the commitment
// and the seed, every card against the sequence, the card numbers from 1 to `cardsDrawn`
// without a gap or a repeat, and a replay of the turns: each card drawn by the colour whose
// turn it was, each move played with the card it names.
CardCheckResult VerifyMatch(const MatchCardExport& match);

}  // namespace velmora::networking
