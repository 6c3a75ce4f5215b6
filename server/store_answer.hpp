#pragma once

#include <vector>

#include "protocol/store_records.hpp"
#include "server/storage.hpp"
#include "server/store_catalog.hpp"

namespace velmora::server {

// The store as one player sees it: the whole catalogue (items not on sale too, marked
// inactive), what they own, what they wear and their wallet.
networking::StoreResponse StoreAnswer(const StoreCatalog& catalog, const Account& account,
                                      const std::vector<OwnedItem>& owned);

}  // namespace velmora::server
