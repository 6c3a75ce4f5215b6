#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/economy_snapshots.hpp"
#include "protocol/equipped_snapshot.hpp"
#include "protocol/record_json.hpp"

namespace velmora::networking {

// Body of "store_purchase" and "store_equip".
struct StoreItemRequest {
    std::string itemId{};
};
VELMORA_RECORD(StoreItemRequest, itemId)

// `type` is one of "card", "pawn", "board", "frame", "winEffect" (these can be equipped),
// "emoji", "sticker". A null `currency` reads as empty: the store shows "coins" then.
// `contentLabel` names the content pack holding the art, `assetKey` the art inside it.
struct StoreItemSnapshot {
    std::string id{};
    std::string type{};
    std::string title{};
    std::int32_t price = 0;
    std::string currency{};
    std::string contentLabel{};
    std::string assetKey{};
    bool remote = false;
    bool active = false;
    bool featured = false;
};
VELMORA_RECORD(StoreItemSnapshot, id, type, title, price, currency, contentLabel, assetKey, remote,
               active, featured)

// The items on sale, in display order.
struct StoreCatalogSnapshot {
    std::int32_t version = 0;
    std::vector<StoreItemSnapshot> items{};
};
VELMORA_RECORD(StoreCatalogSnapshot, version, items)

// Answer of "store_catalog", "store_purchase" and "store_equip".
struct StoreResponse {
    std::optional<StoreCatalogSnapshot> catalog{};
    std::optional<InventorySnapshot> inventory{};
    std::optional<EquippedSnapshot> equipped{};
    std::optional<WalletSnapshot> wallet{};
    bool alreadyOwned = false;
    std::string purchasedItemId{};
    std::string equippedItemId{};
    std::string receiptId{};
};
VELMORA_RECORD(StoreResponse, catalog, inventory, equipped, wallet, alreadyOwned, purchasedItemId,
               equippedItemId, receiptId)

}  // namespace velmora::networking
