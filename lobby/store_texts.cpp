/*
 * Turns store records and flags into the words on the rows, the wallet and the status line. Most
 * texts are translated at the moment of the call, so callers that keep one on a label wrap the
 * call in a LocalText. StoreActionFor decides the button's label and whether it can be pressed
 * together, so the two cannot disagree.
 */
#include "lobby/store_texts.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/localization/localization.hpp"
#include "lobby/lobby_texts.hpp"
#include "lobby/store_panel_controller.hpp"
#include "ui/item_names.hpp"

namespace velmora::lobby {
namespace {

std::string Upper(std::string text) {
    // The cast matters: toupper is undefined for negative values, which a plain char can hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string StoreWalletText(const networking::WalletSnapshot* wallet) {
    return engine::Tr("store.wallet", Grouped(wallet ? wallet->coins : 0),
                      Grouped(wallet ? wallet->gems : 0));
}

engine::LocalText StoreItemTitle(const networking::StoreItemSnapshot& item) {
    return ui::ItemNameText(item.id, item.title);
}

std::string StoreItemName(const networking::StoreItemSnapshot& item) {
    return ui::ItemName(item.id, item.title);
}

std::string StoreItemDetails(const networking::StoreItemSnapshot& item) {
    const std::string typeKey = "store.type." + item.type;
    // A type without a string of its own is shown as its raw name in capitals.
    const std::string type =
        engine::CurrentLocalization().Knows(typeKey) ? engine::Tr(typeKey) : Upper(item.type);
    return engine::Tr(item.remote ? "store.details.remote" : "store.details.core", type);
}

std::string StoreItemState(bool owned, bool equipped) {
    return equipped ? engine::Tr("store.equipped") : owned ? engine::Tr("store.owned") : "";
}

StoreAction StoreActionFor(const networking::StoreItemSnapshot& item, bool owned, bool equipped) {
    // The order of the tests decides: equipped comes before owned, and owned before the price, so
    // a price is never shown for something the player has.
    if (equipped) return {engine::Tr("store.equipped"), false};
    const bool equippable = StorePanelController::IsEquippable(item.type);
    if (owned && !equippable) return {engine::Tr("store.owned"), false};
    if (owned) return {engine::Tr(item.remote ? "store.download_equip" : "store.equip"), true};
    if (item.price <= 0) return {engine::Tr("store.get"), true};
    // An empty currency counts as coins.
    if (item.currency.empty() || item.currency == "coins") {
        return {engine::TrCount("common.coins", item.price), true};
    }
    if (item.currency == "gems") return {engine::TrCount("common.gems", item.price), true};
    return {engine::Tr("store.price", item.price, Upper(item.currency)), true};
}

StoreAction StoreDownloadAction(float fraction) {
    // Clamped, then rounded to the nearest: 0.456 gives 46, and 1.3 gives 100.
    const int percent = static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 100.0f));
    return {engine::Tr("store.downloading_percent", percent), false};
}

}  // namespace velmora::lobby
