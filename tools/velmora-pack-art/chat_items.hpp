#pragma once

#include <vector>

#include "catalog_items.hpp"

namespace velmora::packart {

// The default emoji and stickers of the chat, which every player keeps: one picture each in
// the pack and at the address that `networking::DefaultChatArtAddress` names.
std::vector<CatalogArt> DefaultChatArt();

}  // namespace velmora::packart
