#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/achievement_records.hpp"
#include "protocol/chest_records.hpp"
#include "protocol/event_records.hpp"
#include "protocol/mission_records.hpp"
#include "protocol/season_records.hpp"
#include "server/progression/progression_rules.hpp"
#include "server/storage/storage.hpp"

// What a player has earned and claimed (docs/progression.md): every operation runs inside
// the caller's storage transaction, checks everything before it writes, and pays through
// the ledger with the claim's key, so that a claim made twice pays once.
namespace velmora::server::progress {

// One player's part of a stored match.
struct SeatCounts {
    bool Won = false;
    int Captures = 0;
    int FinishedPawns = 0;
    int Sixes = 0;
    bool AgainstHuman = false;  // another human player sat in the match
};

// Moves the day's missions, the lifetime counts of the achievements, the season's XP (and
// its season chests) and the victory chest by one match, once per match and player.
void CountMatch(Storage& storage, const ProgressionRules& rules, const std::string& matchId,
                const std::string& userId, const SeatCounts& counts, std::int64_t now);

// The missions of the day of `now`, stored on first sight.
std::vector<DailyMission> MissionsOfDay(ProgressionStorage& storage, const ProgressionRules& rules,
                                        const std::string& userId, std::int64_t now);

networking::DailyLoginResponse ClaimDailyLogin(Storage& storage, const ProgressionRules& rules,
                                               const std::string& userId, std::int64_t now);
networking::MissionClaimResponse ClaimMission(Storage& storage, const ProgressionRules& rules,
                                              const std::string& userId,
                                              const std::string& missionId, std::int64_t now);

networking::SeasonStatusResponse SeasonStatus(Storage& storage, const ProgressionRules& rules,
                                              const std::string& userId, std::int64_t now);
networking::SeasonClaimResponse ClaimSeasonTier(Storage& storage, const ProgressionRules& rules,
                                                const std::string& userId, int tier, bool premium,
                                                std::int64_t now);
// The operator's grant of the season's premium track to one account.
void GrantPremium(Storage& storage, const ProgressionRules& rules, const std::string& userId);

networking::ChestsStatusResponse ChestsStatus(Storage& storage, const ProgressionRules& rules,
                                              const std::string& userId, std::int64_t now);
networking::ChestClaimResponse ClaimChest(Storage& storage, const ProgressionRules& rules,
                                          const std::string& userId, const std::string& type,
                                          std::int64_t now);
// A tournament or season chest to open later.
void GrantChest(ProgressionStorage& storage, const std::string& userId, const std::string& type);

networking::AchievementsStatusResponse AchievementsStatus(Storage& storage,
                                                          const ProgressionRules& rules,
                                                          const std::string& userId);
networking::AchievementClaimResponse ClaimAchievement(Storage& storage,
                                                      const ProgressionRules& rules,
                                                      const std::string& userId,
                                                      const std::string& id, std::int64_t now);

networking::EventsStatusResponse EventsStatus(const ProgressionRules& rules, std::int64_t now);

}  // namespace velmora::server::progress
