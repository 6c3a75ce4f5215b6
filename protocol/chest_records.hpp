#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/economy_snapshots.hpp"
#include "protocol/record_json.hpp"

namespace velmora::networking {

// Answer of "chests_status", and the state after a claim. `freeAvailableAt` is Unix
// seconds UTC.
struct ChestsStatusResponse {
    bool freeAvailable = false;
    std::int64_t freeAvailableAt = 0;
    std::int32_t victoryWins = 0;
    std::int32_t victoryTarget = 0;
    bool victoryReady = false;
    std::int32_t tournamentChests = 0;
    std::int32_t seasonChests = 0;
};
VELMORA_RECORD(ChestsStatusResponse, freeAvailable, freeAvailableAt, victoryWins, victoryTarget,
               victoryReady, tournamentChests, seasonChests)

// Body of "chest_claim"; `type` is "free", "victory", "tournament" or "season".
struct ChestClaimRequest {
    std::string type{};
};
VELMORA_RECORD(ChestClaimRequest, type)

struct ChestClaimResponse {
    std::int32_t coins = 0;
    std::int32_t gems = 0;
    std::optional<ChestsStatusResponse> status{};
    // The balance after the claim.
    std::optional<WalletSnapshot> wallet{};
};
VELMORA_RECORD(ChestClaimResponse, coins, gems, status, wallet)

}  // namespace velmora::networking
