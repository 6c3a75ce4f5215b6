#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/economy_snapshots.hpp"
#include "protocol/record_json.hpp"

namespace velmora::networking {

// The rewards of one tier on the free and the premium track; item ids may be empty.
struct SeasonTierRewardSnapshot {
    std::int32_t tier = 0;
    std::int32_t xpRequired = 0;
    std::int32_t freeCoins = 0;
    std::int32_t freeGems = 0;
    std::string freeItemId{};
    std::int32_t premiumCoins = 0;
    std::int32_t premiumGems = 0;
    std::string premiumItemId{};
};
VELMORA_RECORD(SeasonTierRewardSnapshot, tier, xpRequired, freeCoins, freeGems, freeItemId,
               premiumCoins, premiumGems, premiumItemId)

// The running season; `rewards` holds one entry per tier. The timestamps are in the
// server's units.
struct SeasonConfigSnapshot {
    std::string id{};
    std::int32_t version = 0;
    std::string title{};
    std::string theme{};
    bool active = false;
    std::int64_t startsAt = 0;
    std::int64_t endsAt = 0;
    std::int32_t xpPerMatch = 0;
    std::int32_t xpPerWin = 0;
    float softReset = 0.0f;
    std::vector<SeasonTierRewardSnapshot> rewards{};
};
VELMORA_RECORD(SeasonConfigSnapshot, id, version, title, theme, active, startsAt, endsAt,
               xpPerMatch, xpPerWin, softReset, rewards)

// The player's progress; `claimedFree` and `claimedPremium` list the tiers already taken.
struct SeasonProgressSnapshot {
    std::string seasonId{};
    std::int32_t xp = 0;
    std::int32_t tier = 0;
    bool premium = false;
    std::vector<std::int32_t> claimedFree{};
    std::vector<std::int32_t> claimedPremium{};
};
VELMORA_RECORD(SeasonProgressSnapshot, seasonId, xp, tier, premium, claimedFree, claimedPremium)

// Answer of "season_status".
struct SeasonStatusResponse {
    std::optional<SeasonConfigSnapshot> config{};
    std::optional<SeasonProgressSnapshot> progress{};
};
VELMORA_RECORD(SeasonStatusResponse, config, progress)

// Body of "season_claim"; `track` is "free" or "premium".
struct SeasonClaimRequest {
    std::int32_t tier = 0;
    std::string track{};
};
VELMORA_RECORD(SeasonClaimRequest, tier, track)

struct SeasonClaimResponse {
    bool alreadyClaimed = false;
    // The balance after the claim.
    std::optional<WalletSnapshot> wallet{};
};
VELMORA_RECORD(SeasonClaimResponse, alreadyClaimed, wallet)

}  // namespace velmora::networking
