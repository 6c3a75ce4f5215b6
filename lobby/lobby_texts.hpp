#pragma once

#include <exception>
#include <string>

#include "engine/localization/localization.hpp"
#include "protocol/profile_records.hpp"

namespace velmora::lobby {

// The lobby's texts made from the player's records and from failures.

// An integer with thousands separators: 1234567 -> "1,234,567".
std::string WithThousands(long long value);

// An integer with thousands separators, as a number the locale writes in its digits.
engine::TextArgument Grouped(long long value);
// "COINS  {coins}     GEMS  {gems}", zero for a missing wallet.
std::string WalletText(const networking::ProfileResponse& profile);
// "{RANK}  •  LV {level}", BRONZE for a blank rank name.
std::string RankLevelText(const networking::ProfileResponse& profile);
// The seven pieces of the profile panel's statistics, cosmetics last.
std::string ProfileStatsText(const networking::ProfileResponse& profile);
// A rank the server names ("Gold") in the selected locale; an unknown one as it came.
std::string RankName(const std::string& rank);
// The display name, or the user name when it is blank.
std::string ShownName(const networking::ProfileResponse& profile);

// The status line of a matchmaking stage and its skill window.
std::string MatchmakingStageText(int stage, int range);

// The failure text of the lobby: the message, the exception's type name for a blank
// message, "unknown error" without an exception.
std::string Friendly(const std::exception* error);

}  // namespace velmora::lobby
