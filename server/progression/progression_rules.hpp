#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "server/progression/event_schedule.hpp"

namespace velmora::server {

class StoreCatalog;

// What the player's matches count towards missions and achievements.
inline constexpr std::string_view kProgressCounts[] = {"matches",  "wins",  "captures",
                                                       "finishes", "sixes", "online_matches"};
bool IsProgressCount(std::string_view count);

struct Reward {
    std::int64_t Coins = 0;
    std::int64_t Gems = 0;
    std::string ItemId;    // empty: none
    std::string ItemKind;  // the item's type in the store catalogue
};

struct MissionRule {
    std::string Id;
    std::string Type;  // one of kProgressCounts
    int Target = 1;
    int Coins = 0;
};

struct SeasonTier {
    int Tier = 0;
    int XpRequired = 0;
    Reward Free;
    Reward Premium;
};

struct SeasonRules {
    std::string Id;
    int Version = 1;
    std::string Title;
    std::string Theme;
    std::int64_t StartsAt = 0;
    std::int64_t EndsAt = 0;
    int XpPerMatch = 0;
    int XpPerWin = 0;
    double SoftReset = 0;
    std::vector<SeasonTier> Tiers;  // tier 1, 2, … in order

    bool Running(std::int64_t now) const { return StartsAt <= now && now < EndsAt; }
    const SeasonTier* Find(int tier) const;
};

struct ChestRules {
    std::int64_t FreeWaitSeconds = 0;
    int VictoryTarget = 1;
    Reward Free, Victory, Tournament, Season;
};

struct AchievementTier {
    int Target = 1;
    Reward Pays;
};

struct AchievementRule {
    std::string Id;
    std::string Title;
    std::string Counts;  // one of kProgressCounts
    std::vector<AchievementTier> Tiers;
};

struct EventRule {
    std::string Id;
    std::string Title;
    EventSchedule Schedule;
    double CoinMultiplier = 1;
    double XpMultiplier = 1;
    std::string ContentLabel;

    bool Running(std::int64_t now) const { return Schedule.WindowAt(now).has_value(); }
};

// Every rule of progression (docs/progression.md), read from its six files and checked once
// at start.
struct ProgressionRules {
    std::vector<std::int64_t> LoginCoins;  // day 1 to 7 of the streak
    int MissionsPerDay = 1;
    std::vector<MissionRule> MissionPool;
    SeasonRules Season;
    ChestRules Chests;
    std::vector<AchievementRule> Achievements;
    std::vector<EventRule> Events;

    // The day's missions: `MissionsPerDay` of the pool, moving on through it day by day.
    std::vector<const MissionRule*> MissionsOn(std::int64_t dayNumber) const;
    const AchievementRule* FindAchievement(std::string_view id) const;
    // The product of the multipliers of the events running at `now`.
    double CoinMultiplier(std::int64_t now) const;
    double XpMultiplier(std::int64_t now) const;
};

// The texts of the six files by name ("login.json", …); throws std::runtime_error naming
// the file, the field and the reason ("progression rules season.json: tiers[2].xpRequired:
// must be above the tier before").
ProgressionRules ParseProgressionRules(std::string_view login, std::string_view missions,
                                       std::string_view season, std::string_view chests,
                                       std::string_view achievements, std::string_view events,
                                       const std::string& folder);
// The files of `folder`, or the ones built into the server when it is empty.
ProgressionRules LoadProgressionRules(const std::filesystem::path& folder);
const ProgressionRules& BuiltInProgressionRules();
// Every item a reward names is in the catalogue (throws naming the first that is not); fills
// in the items' kinds.
void ResolveRewardItems(ProgressionRules& rules, const StoreCatalog& catalog);

// Whole days since 1970-01-01 UTC (a day begins at 00:00 UTC).
std::int64_t DayNumber(std::int64_t unixSeconds);

}  // namespace velmora::server
