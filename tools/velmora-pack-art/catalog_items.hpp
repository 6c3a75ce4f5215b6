#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::packart {

// A picture to draw: the id of the store item or event it shows, its kind ("pawn", "card",
// "event", ...), the pack that holds it and its path in the pack (the asset key).
struct CatalogArt {
    std::string id;
    std::string kind;
    std::string pack;
    std::string assetKey;
};

// The items of the store catalogue file that have an asset key, in the file's order.
// Throws when the file cannot be read or is not a catalogue.
std::vector<CatalogArt> ReadCatalogArt(const std::filesystem::path& file);

}  // namespace velmora::packart
