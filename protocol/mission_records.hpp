#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/economy_snapshots.hpp"
#include "protocol/record_json.hpp"

namespace velmora::networking {

// `id` is sent back in "claim_mission"; `type` names what the mission counts.
struct DailyMissionSnapshot {
    std::string id{};
    std::string type{};
    std::int32_t target = 0;
    std::int32_t progress = 0;
    std::int32_t rewardCoins = 0;
    bool claimed = false;
};
VELMORA_RECORD(DailyMissionSnapshot, id, type, target, progress, rewardCoins, claimed)

struct DailyMissionCollection {
    std::string day{};
    std::vector<DailyMissionSnapshot> missions{};
};
VELMORA_RECORD(DailyMissionCollection, day, missions)

// Answer of "claim_daily_login"; `streak` is the day reached in the seven-day streak.
struct DailyLoginResponse {
    bool alreadyClaimed = false;
    std::int32_t streak = 0;
    std::int32_t coins = 0;
    // The balance after the claim.
    std::optional<WalletSnapshot> wallet{};
};
VELMORA_RECORD(DailyLoginResponse, alreadyClaimed, streak, coins, wallet)

// Body of "claim_mission".
struct MissionClaimRequest {
    std::string id{};
};
VELMORA_RECORD(MissionClaimRequest, id)

struct MissionClaimResponse {
    bool alreadyClaimed = false;
    std::int32_t coins = 0;
    // The balance after the claim.
    std::optional<WalletSnapshot> wallet{};
};
VELMORA_RECORD(MissionClaimResponse, alreadyClaimed, coins, wallet)

}  // namespace velmora::networking
