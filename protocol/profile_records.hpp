/*
 * Declares the profile answer and the update body, and registers their fields so that the shared
 * JSON templates can read and write them.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/economy_snapshots.hpp"
#include "protocol/equipped_snapshot.hpp"
#include "protocol/record_json.hpp"

namespace velmora::networking {

// Answer of "profile_get" and "profile_update". `rating` is the skill rating ("points");
// `winRate` is a percentage from 0 to 100.
struct ProfileResponse {
    std::string userId{};
    std::string username{};
    std::string displayName{};
    std::string avatarUrl{};
    std::string country{};
    std::string flag{};
    std::int32_t level = 0;
    std::int32_t xp = 0;
    std::int32_t rating = 0;
    std::string rankName{};
    std::int64_t globalRank = 0;
    std::int32_t matches = 0;
    std::int32_t wins = 0;
    std::int32_t losses = 0;
    // A float field keeps this record out of RecordText, whose float overload is deleted; it has
    // to be written with ToBody.
    float winRate = 0.0f;
    std::int32_t winStreak = 0;
    std::int32_t bestWinStreak = 0;
    std::int32_t tournamentWins = 0;
    std::int32_t captures = 0;
    std::int32_t finishedPawns = 0;
    // Stays std::nullopt when the key is absent or null, and ToJson writes it back as null.
    std::optional<WalletSnapshot> wallet{};
    std::optional<EquippedSnapshot> equipped{};
};
VELMORA_RECORD(ProfileResponse, userId, username, displayName, avatarUrl, country, flag, level, xp,
               rating, rankName, globalRank, matches, wins, losses, winRate, winStreak,
               bestWinStreak, tournamentWins, captures, finishedPawns, wallet, equipped)

// Body of "profile_update".
struct ProfileUpdateRequest {
    // These are plain strings, so ToBody writes an untouched field as "" and a reader cannot tell
    // it from one deliberately emptied.
    std::string displayName{};
    std::string avatarUrl{};
    std::string country{};
    std::string flag{};
};
VELMORA_RECORD(ProfileUpdateRequest, displayName, avatarUrl, country, flag)

}  // namespace velmora::networking
