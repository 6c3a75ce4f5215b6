#pragma once

#include <string>

#include "protocol/card_sequence/match_card_export.hpp"
#include "server/storage/match_storage.hpp"

namespace velmora::server {

// A finished match's cards, seed and moves from storage, as the JSON of MatchCardExport
// (what `velmora-sim verify` reads). Throws std::runtime_error for an unknown match, for
// one still running (its seed stays secret until the end) and for one without stored cards.
std::string ExportMatchCards(MatchStorage& storage, const std::string& matchId);

// The same export as a record, with the same refusals.
networking::MatchCardExport StoredCardExport(MatchStorage& storage, const std::string& matchId);

}  // namespace velmora::server
