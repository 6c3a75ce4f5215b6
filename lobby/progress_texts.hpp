#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/achievement_records.hpp"
#include "protocol/chest_records.hpp"
#include "protocol/event_records.hpp"
#include "protocol/mission_records.hpp"

namespace velmora::lobby {

// The texts of the rewards, season, chests, achievements and events panels, made from their
// records. Numbers are plain decimal integers.

// The title of the mission type's key ("mission.<type>": "PLAY {target} MATCHES", "WIN …",
// …); a type without a key upper-cased; "MISSION" for none.
std::string MissionTitle(const std::string& type, int target);
// "{coins} COINS + {gems} GEMS + {ITEM}", the parts that are there; "—" for nothing.
std::string SeasonRewardText(int coins, int gems, const std::string& item);
// "+{coins} COINS", then " + {gems} GEMS" and " + {item}" when there.
std::string AchievementRewardText(const networking::AchievementSnapshot& achievement);
// "+{coins} coins", then " + {gems} gems" when there are gems.
std::string PaidText(int coins, int gems);

// "READY IN {hh}:{mm}" until `unix`, seen at `now` (hours not capped, seconds dropped).
std::string TimeUntil(std::int64_t unix, std::int64_t now);
// The four chest labels of a state, at `now`.
std::string FreeChestText(const networking::ChestsStatusResponse& state, std::int64_t now);
std::string VictoryChestText(const networking::ChestsStatusResponse& state);
std::string TournamentChestText(const networking::ChestsStatusResponse& state);
std::string SeasonChestText(const networking::ChestsStatusResponse& state);

// A multiplier with at most two decimals, trailing zeros dropped: 1.5, 2.
std::string Multiplier(float value);
// The key of what the events panel shows when no event runs.
inline constexpr const char* NoEventsKey = "events.none";
// The text of one running event's row: its title (the tables' name of its id, else the title
// upper-cased, "EVENT" without one), its multipliers, and its end when it has one.
std::string EventText(const networking::EventSnapshot& event);
// The same for the event that comes next, marked as next, with its start in place of its end.
std::string UpcomingEventText(const networking::EventSnapshot& event);
// The placeholder over an event's picture while its pack downloads: "DOWNLOADING ART 42%".
std::string EventArtDownloadText(float fraction);

// Whole seconds since 1970-01-01 UTC by the device's clock.
std::int64_t DeviceUnixNow();

}  // namespace velmora::lobby
