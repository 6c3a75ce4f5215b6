#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::server {

// When the server opens the next tournament (docs/tournaments.md).
enum class TournamentSchedule {
    AfterCompletion,  // once the last one completed and its result was shown
    WhenFull,         // as soon as the open one is full, so that several run side by side
    AtTimes,          // at each of the times of day (UTC), unless one is still open
};

// The rules of the server's knockout tournaments, read from tournament.json and checked once
// at start.
struct TournamentRules {
    int Version = 1;
    bool Active = true;
    std::string Title;
    int Capacity = 8;  // a power of two, 4 or more
    std::int64_t EntryCoins = 0;
    std::int64_t ChampionCoins = 0;
    std::int64_t ChampionGems = 0;
    int ResultDisplaySeconds = 30;
    int JoinTimeoutSeconds = 60;  // a player who has not joined their game by then loses it
    TournamentSchedule Schedule = TournamentSchedule::AfterCompletion;
    std::vector<int> TimesOfDay;  // seconds after 00:00 UTC, ascending (AtTimes only)

    // The latest scheduled opening at or before `now`; 0 when the schedule has none.
    std::int64_t LatestOpeningAtOrBefore(std::int64_t now) const;
};

// The text of tournament.json; throws std::runtime_error naming the file, the field and the
// reason ("tournament rules tournament.json: capacity: must be a power of two from 4 to 256").
TournamentRules ParseTournamentRules(std::string_view text, const std::string& name);
// The file, or the rules built into the server when `file` is empty.
TournamentRules LoadTournamentRules(const std::filesystem::path& file);

}  // namespace velmora::server
