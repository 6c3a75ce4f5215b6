/*
 * Finds the name of a store item, as a plain string or as a label's text; both ways go through
 * NameKey, whose empty result sends them on to the title and then the id.
 */
#include "ui/item_names.hpp"

#include "engine/localization/localization.hpp"

namespace velmora::ui {
namespace {

std::string NameKey(const std::string& id) {
    const std::string key = "store.item." + id;
    // An empty id never reaches the tables.
    return !id.empty() && engine::CurrentLocalization().Knows(key) ? key : "";
}

}  // namespace

std::string ItemName(const std::string& id, const std::string& serverTitle) {
    const std::string key = NameKey(id);
    if (!key.empty()) return engine::Tr(key);
    return serverTitle.empty() ? id : serverTitle;
}

engine::LocalText ItemNameText(const std::string& id, const std::string& serverTitle) {
    const std::string key = NameKey(id);
    if (!key.empty()) return engine::Localized(key);
    return engine::Verbatim(serverTitle.empty() ? id : serverTitle);
}

}  // namespace velmora::ui
