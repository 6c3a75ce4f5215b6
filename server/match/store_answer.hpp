#pragma once

#include <vector>

#include "protocol/store_records.hpp"
#include "server/economy/store_catalog.hpp"
#include "server/social/chat_rules.hpp"
#include "server/storage/ledger_storage.hpp"

namespace velmora::server {

// The store as one player sees it, without the catalogue: what they own, what they wear
// and their wallet.
networking::StoreResponse StoreAnswer(const Account& account, const std::vector<OwnedItem>& owned);

// The emoji and stickers of `answer`'s inventory, which the player's chat may send.
OwnedChatItems ChatItemsOf(const networking::StoreResponse& answer);

// Every account owns the catalogue's default items without a row: each joins the inventory
// first of its kind, and a slot that holds nothing names its kind's default (the look it shows).
void AddDefaultItems(const StoreCatalog& catalog, networking::StoreResponse& answer);

// The body of `answer` with the whole catalogue (items not on sale too, marked inactive)
// as its `catalog`: the catalogue's text written once, put in place of the answer's null. The
// catalogue's default items join the inventory (first of their kind), and each slot that holds
// nothing names its kind's default.
std::string StoreAnswerBody(const StoreCatalog& catalog, networking::StoreResponse answer);

}  // namespace velmora::server
