#pragma once

#include <ostream>
#include <string_view>

#include "protocol/card_sequence/card_sequence_verifier.hpp"
#include "protocol/card_sequence/match_card_export.hpp"

namespace velmora::sim {

// The card check of a stored match (`velmora-server export-match`): the commitment and the
// seed, every card against the sequence, and every move played with a card of its colour
// drawn in that order.
networking::CardCheckResult VerifyMatch(const networking::MatchCardExport& match);

// Reads the export's JSON, prints the verdict and the card record; true when verified.
bool PrintVerification(std::ostream& out, std::string_view exportJson);

}  // namespace velmora::sim
