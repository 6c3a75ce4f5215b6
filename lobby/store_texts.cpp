#include "lobby/store_texts.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "lobby/lobby_texts.hpp"
#include "lobby/store_panel_controller.hpp"

namespace velmora::lobby {
namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string StoreWalletText(const networking::WalletSnapshot* wallet) {
    return "COINS " + WithThousands(wallet ? wallet->coins : 0) + "    GEMS " +
           WithThousands(wallet ? wallet->gems : 0);
}

std::string StoreItemDetails(const networking::StoreItemSnapshot& item) {
    return Upper(item.type) + (item.remote ? " \u2022 REMOTE PACK" : " \u2022 CORE");
}

std::string StoreItemState(bool owned, bool equipped) {
    return equipped ? "EQUIPPED" : owned ? "OWNED" : "";
}

StoreAction StoreActionFor(const networking::StoreItemSnapshot& item, bool owned, bool equipped) {
    if (equipped) return {"EQUIPPED", false};
    const bool equippable = StorePanelController::IsEquippable(item.type);
    if (owned && !equippable) return {"OWNED", false};
    if (owned) return {item.remote ? "DOWNLOAD + EQUIP" : "EQUIP", true};
    if (item.price <= 0) return {"GET", true};
    return {
        std::to_string(item.price) + " " + Upper(item.currency.empty() ? "coins" : item.currency),
        true};
}

StoreAction StoreDownloadAction(float fraction) {
    const int percent = static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 100.0f));
    return {"DOWNLOAD " + std::to_string(percent) + "%", false};
}

}  // namespace velmora::lobby
