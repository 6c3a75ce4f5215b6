#pragma once

#include <ostream>
#include <string_view>

#include "protocol/card_sequence/card_sequence_verifier.hpp"
#include "protocol/card_sequence/match_card_export.hpp"

namespace velmora::sim {

// The card check of a stored match (`velmora-server export-match`): the commitment and the
// seed, every card against the sequence, the card numbers from 1 to `cardsDrawn` without a
// gap or a repeat, and a replay of the turns: each card drawn by the colour whose turn it
// was, each move played with the card it names.
networking::CardCheckResult VerifyMatch(const networking::MatchCardExport& match);

// Reads the export's JSON, prints the verdict and the card record; true when verified.
bool PrintVerification(std::ostream& out, std::string_view exportJson);

}  // namespace velmora::sim
