/*
 * Plain data for the home screen: a short profile, the wallet and the daily missions in one
 * answer. Each part is optional, so a part that was not sent stays distinct from one whose values
 * are all zero.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/economy_snapshots.hpp"
#include "protocol/equipped_snapshot.hpp"
#include "protocol/mission_records.hpp"
#include "protocol/record_json.hpp"

namespace velmora::networking {

// The short profile of the home screen; `playerId` is the user id.
struct HomeProfileSnapshot {
    std::string playerId{};
    std::string country{};
    std::string flag{};
    std::int32_t level = 0;
    std::int32_t xp = 0;
    std::int32_t rating = 0;
    std::int32_t matches = 0;
    std::int32_t wins = 0;
    std::int32_t losses = 0;
    std::int32_t winStreak = 0;
    std::int32_t bestWinStreak = 0;
    std::int32_t tournamentWins = 0;
    std::int32_t captures = 0;
    std::int32_t finishedPawns = 0;
    // Check for a value before reading it: empty means no equipment was given, while a snapshot
    // with empty strings means slots with nothing in them.
    std::optional<EquippedSnapshot> equipped{};
};
VELMORA_RECORD(HomeProfileSnapshot, playerId, country, flag, level, xp, rating, matches, wins,
               losses, winStreak, bestWinStreak, tournamentWins, captures, finishedPawns, equipped)

// Answer of "player_home".
struct PlayerHomeResponse {
    std::optional<HomeProfileSnapshot> profile{};
    std::optional<WalletSnapshot> wallet{};
    std::optional<DailyMissionCollection> dailyMissions{};
};
VELMORA_RECORD(PlayerHomeResponse, profile, wallet, dailyMissions)

}  // namespace velmora::networking
