#pragma once

#include <string>
#include <vector>

#include "protocol/card_sequence/match_card_export.hpp"
#include "protocol/history_records.hpp"

namespace velmora::networking {

// Answer of "match_replay": the match as one of its players had it, to be played again: its
// history row (the seats' names and the caller's result) and its stored cards, seed and moves.
struct MatchReplayResponse {
    HistoryMatch summary{};
    MatchCardExport match{};
};
VELMORA_RECORD(MatchReplayResponse, summary, match)

}  // namespace velmora::networking
