#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/record_json.hpp"

namespace velmora::networking {

struct WalletSnapshot {
    std::int64_t coins = 0;
    std::int64_t gems = 0;
};
VELMORA_RECORD(WalletSnapshot, coins, gems)

// The item ids the player owns, one list per item type ("card", "pawn", "board", "frame",
// "emoji", "sticker", "winEffect").
struct InventorySnapshot {
    std::vector<std::string> cards{};
    std::vector<std::string> pawns{};
    std::vector<std::string> boards{};
    std::vector<std::string> frames{};
    std::vector<std::string> emojis{};
    std::vector<std::string> stickers{};
    std::vector<std::string> winEffects{};
};
VELMORA_RECORD(InventorySnapshot, cards, pawns, boards, frames, emojis, stickers, winEffects)

}  // namespace velmora::networking
