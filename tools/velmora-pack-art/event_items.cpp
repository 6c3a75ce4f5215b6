/*
 * Reads the events rules file and turns each event that has a contentLabel into a picture of the
 * kind "event". Its asset key is not stored in the file but derived from the title.
 */
#include "event_items.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "protocol/event_art.hpp"

namespace velmora::packart {

std::vector<CatalogArt> ReadEventArt(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    const nlohmann::json rules = nlohmann::json::parse(in);
    std::vector<CatalogArt> events;
    for (const nlohmann::json& event : rules.at("events")) {
        const std::string pack = event.value("contentLabel", "");
        if (pack.empty()) continue;
        const std::string id = event.at("id").get<std::string>();
        // The path follows the title, so renaming an event can move its picture to another path.
        const std::string address =
            networking::EventArtAddress(event.at("title").get<std::string>());
        // An empty key would make the output path the pack's folder itself, so the run stops here
        // and names the event.
        if (address.empty()) {
            throw std::runtime_error(file.string() + ": " + id +
                                     ": the title has no letter or digit to name its art");
        }
        events.push_back({id, "event", pack, address});
    }
    return events;
}

}  // namespace velmora::packart
