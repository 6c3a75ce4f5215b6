#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/economy_snapshots.hpp"
#include "protocol/record_json.hpp"

namespace velmora::networking {

// `rewardItemId` may be empty; `claimable` means the reward can be taken now.
struct AchievementSnapshot {
    std::string id{};
    std::string title{};
    std::int32_t target = 0;
    std::int32_t progress = 0;
    std::int32_t rewardCoins = 0;
    std::int32_t rewardGems = 0;
    std::string rewardItemId{};
    bool claimed = false;
    bool claimable = false;
};
// The fields are named a second time here, so adding or renaming one means changing both the
// struct and this list.
VELMORA_RECORD(AchievementSnapshot, id, title, target, progress, rewardCoins, rewardGems,
               rewardItemId, claimed, claimable)

// Answer of "achievements_status".
struct AchievementsStatusResponse {
    std::vector<AchievementSnapshot> achievements{};
};
VELMORA_RECORD(AchievementsStatusResponse, achievements)

// Body of "achievement_claim".
struct AchievementClaimRequest {
    // ClaimAchievementAsync fills this with the id it is given, without checking that it is
    // non-empty.
    std::string id{};
};
VELMORA_RECORD(AchievementClaimRequest, id)

struct AchievementClaimResponse {
    bool alreadyClaimed = false;
    std::int32_t coins = 0;
    std::int32_t gems = 0;
    // The balance after the claim.
    std::optional<WalletSnapshot> wallet{};
};
VELMORA_RECORD(AchievementClaimResponse, alreadyClaimed, coins, gems, wallet)

}  // namespace velmora::networking
