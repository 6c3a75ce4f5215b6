/*
 * Builds a player's store answer and writes it out as text. StoreAnswer sorts owned items into
 * lists by kind, and StoreAnswerBody adds the catalogue's defaults before it serializes, so they
 * are part of the text. The catalogue goes in last, as ready-made text.
 */
#include "server/match/store_answer.hpp"

#include <algorithm>

#include "protocol/item_kinds.hpp"
#include "server/match/rpc_answers.hpp"

namespace velmora::server {
networking::StoreResponse StoreAnswer(const Account& account, const std::vector<OwnedItem>& owned) {
    networking::InventorySnapshot inventory;
    for (const OwnedItem& item : owned) {
        // A kind without a list in the inventory gives null, and the item is left out.
        if (auto* list = networking::OwnedItemsOf(inventory, item.Kind))
            list->push_back(item.ItemId);
    }
    return {.inventory = std::move(inventory),
            .equipped = EquippedOf(account.Equipped),
            .wallet = WalletOf(account)};
}

OwnedChatItems ChatItemsOf(const networking::StoreResponse& answer) {
    if (!answer.inventory) return {};
    return {.Emojis = answer.inventory->emojis, .Stickers = answer.inventory->stickers};
}

void AddDefaultItems(const StoreCatalog& catalog, networking::StoreResponse& answer) {
    if (!answer.inventory) answer.inventory.emplace();
    if (!answer.equipped) answer.equipped.emplace();
    for (const auto& [kind, id] : catalog.Defaults()) {
        std::vector<std::string>* list = networking::OwnedItemsOf(*answer.inventory, kind);
        std::string* slot = networking::EquippedSlotOf(*answer.equipped, kind);
        if (list == nullptr || slot == nullptr) continue;
        // A default the player already owns keeps its place and is not listed twice.
        if (std::find(list->begin(), list->end(), id) == list->end())
            list->insert(list->begin(), id);
        if (slot->empty()) *slot = id;
    }
}

std::string StoreAnswerBody(const StoreCatalog& catalog, networking::StoreResponse answer) {
    AddDefaultItems(catalog, answer);
    std::string body = networking::ToBody(answer);
    // The rest of the answer holds item ids, which never hold a quote: the key is found once.
    constexpr std::string_view kEmpty = R"("catalog":null)";
    const std::size_t at = body.find(kEmpty);
    if (at != std::string::npos) {
        // The key text is 14 characters long, so the replacement starts 10 after the match and
        // covers just the 4 of null.
        body.replace(at + kEmpty.size() - 4, 4, catalog.SnapshotText());
    }
    return body;
}

}  // namespace velmora::server
