#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/economy_snapshots.hpp"
#include "protocol/equipped_snapshot.hpp"

// The kinds of store items (`StoreItemSnapshot::type`, docs/economy.md) and where each is kept
// in the inventory and the equipment records, for the server that answers and the client that
// reads the answers.
namespace velmora::networking {

inline constexpr std::string_view kItemKinds[] = {"card",      "pawn",  "board",  "frame",
                                                  "winEffect", "emoji", "sticker"};

bool IsItemKind(std::string_view kind);
// "card", "pawn", "board", "frame", "winEffect"; the emojis and stickers are only owned.
bool IsEquippableKind(std::string_view kind);

// The list of `inventory` that holds the items of `kind`; null for an unknown kind.
std::vector<std::string>* OwnedItemsOf(InventorySnapshot& inventory, std::string_view kind);
const std::vector<std::string>* OwnedItemsOf(const InventorySnapshot& inventory,
                                             std::string_view kind);

// The slot of `equipped` for an equippable `kind`; null for the others.
std::string* EquippedSlotOf(EquippedSnapshot& equipped, std::string_view kind);
const std::string* EquippedSlotOf(const EquippedSnapshot& equipped, std::string_view kind);

}  // namespace velmora::networking
