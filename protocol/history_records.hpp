#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// One seat of a match in a player's history: its name (the display name, else the username),
// whether a bot played it, its colour and team, and whether it won.
struct HistoryPlayer {
    std::string userId{};
    std::string name{};
    bool bot = false;
    std::int32_t color = 0;
    std::int32_t team = 0;
    bool won = false;
};
VELMORA_RECORD(HistoryPlayer, userId, name, bot, color, team, won)

// One ended match of the caller: when it ended (Unix seconds), its mode, whether it was
// ranked, the caller's result ("won", "lost" or "abandoned") and rating change, every seat,
// and the server's card check of the stored cards ("verified", "failed" or "unverifiable").
struct HistoryMatch {
    std::string matchId{};
    std::int64_t endedAt = 0;
    std::string mode{};
    bool ranked = false;
    std::string result{};
    std::int32_t ratingChange = 0;
    std::int32_t color = 0;
    std::vector<HistoryPlayer> players{};
    std::string cardCheck{};
};
VELMORA_RECORD(HistoryMatch, matchId, endedAt, mode, ranked, result, ratingChange, color, players,
               cardCheck)

// Body of "match_history": the cursor of the page before (empty for the newest page) and the
// page's size (1 to 20).
struct MatchHistoryRequest {
    std::string cursor{};
    std::int32_t limit = 10;
};
VELMORA_RECORD(MatchHistoryRequest, cursor, limit)

// Answer of "match_history": the caller's ended matches, newest first, and the cursor of the
// next page (empty after the last).
struct MatchHistoryResponse {
    std::vector<HistoryMatch> matches{};
    std::string nextCursor{};
};
VELMORA_RECORD(MatchHistoryResponse, matches, nextCursor)

// Body of "match_replay".
struct MatchReplayRequest {
    std::string matchId{};
};
VELMORA_RECORD(MatchReplayRequest, matchId)

}  // namespace velmora::networking
