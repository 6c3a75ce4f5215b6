#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::packart {

// A store catalogue item that names a picture: its id, its kind ("pawn", "card", ...), the
// pack that holds the picture and the picture's path in the pack (the asset key).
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
