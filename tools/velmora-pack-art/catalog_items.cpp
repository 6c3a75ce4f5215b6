/*
 * Reads the store catalogue's JSON and turns each item with a non-empty assetKey into a
 * CatalogArt, skipping the others.
 */
#include "catalog_items.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace velmora::packart {

std::vector<CatalogArt> ReadCatalogArt(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    const nlohmann::json catalog = nlohmann::json::parse(in);
    std::vector<CatalogArt> items;
    for (const nlohmann::json& item : catalog.at("items")) {
        const std::string key = item.value("assetKey", "");
        if (key.empty()) continue;
        // Unlike value() above, at() throws on a missing field, so an item with an asset key must
        // also carry its id, type and contentLabel.
        items.push_back({item.at("id").get<std::string>(), item.at("type").get<std::string>(),
                         item.at("contentLabel").get<std::string>(), key});
    }
    return items;
}

}  // namespace velmora::packart
