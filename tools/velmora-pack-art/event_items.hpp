#pragma once

#include <filesystem>
#include <vector>

#include "catalog_items.hpp"

namespace velmora::packart {

// The events of the server's events rules file that name a pack for their art, in the file's
// order, as pictures of the kind "event" at the address the events panel loads them from.
// Throws when the file cannot be read or an event's title gives no address.
std::vector<CatalogArt> ReadEventArt(const std::filesystem::path& file);

}  // namespace velmora::packart
