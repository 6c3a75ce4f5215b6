#pragma once

#include <cstdint>
#include <string>

#include "protocol/history_records.hpp"

namespace velmora::lobby {

// The texts of one row of the match history.
// When the match ended, in UTC: "2027-01-03 21:16 UTC".
std::string HistoryWhenText(std::int64_t endedAt);
// "RANKED 1 VS 1", "4 PLAYERS", "AGAINST A BOT", ...
std::string HistoryModeText(const networking::HistoryMatch& match);
// The other seats: "vs Sam, Bot 2 (BOT)".
std::string HistoryPlayersText(const networking::HistoryMatch& match);
// The result with the rating change of a rated match: "WON  +16 POINTS".
std::string HistoryResultText(const networking::HistoryMatch& match);
// The server's card check: "Cards verified", "Card check failed", ...
std::string HistoryCardCheckText(const networking::HistoryMatch& match);

}  // namespace velmora::lobby
