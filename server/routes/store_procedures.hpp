/*
 * Declares the store handlers with one common signature: answers go through Respond, while a bad
 * request to buy or equip throws ApiError.
 */
#pragma once

#include "server/routes/rpc_dispatcher.hpp"

// "store_catalog", "store_purchase" and "store_equip" (docs/economy.md).
namespace velmora::server::rpc {

void GetStore(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void PurchaseStoreItem(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);
void EquipStoreItem(ApiContext&, const TokenClaims&, const nlohmann::json&, Respond);

}  // namespace velmora::server::rpc
