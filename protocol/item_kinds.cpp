/*
 * Answers questions about an item's kind by comparing strings exactly, so "Card" matches nothing.
 * The inventory and slot lookups hand back pointers into the record the caller passed: no copy is
 * made, and a pointer is good only while that record lives. The const overloads run through the
 * mutable ones, which keeps each mapping in one place.
 */
#include "protocol/item_kinds.hpp"

#include <algorithm>
#include <iterator>

namespace velmora::networking {

bool IsItemKind(std::string_view kind) {
    return std::find(std::begin(kItemKinds), std::end(kItemKinds), kind) != std::end(kItemKinds);
}

bool IsEquippableKind(std::string_view kind) {
    return kind == "card" || kind == "pawn" || kind == "board" || kind == "frame" ||
           kind == "winEffect";
}

std::vector<std::string>* OwnedItemsOf(InventorySnapshot& inventory, std::string_view kind) {
    if (kind == "card") return &inventory.cards;
    if (kind == "pawn") return &inventory.pawns;
    if (kind == "board") return &inventory.boards;
    if (kind == "frame") return &inventory.frames;
    if (kind == "winEffect") return &inventory.winEffects;
    if (kind == "emoji") return &inventory.emojis;
    if (kind == "sticker") return &inventory.stickers;
    return nullptr;
}

const std::vector<std::string>* OwnedItemsOf(const InventorySnapshot& inventory,
                                             std::string_view kind) {
    // The cast picks the mutable overload; without it this function would call itself without end.
    // The return type puts the const back.
    return OwnedItemsOf(const_cast<InventorySnapshot&>(inventory), kind);
}

std::string* EquippedSlotOf(EquippedSnapshot& equipped, std::string_view kind) {
    if (kind == "card") return &equipped.card;
    if (kind == "pawn") return &equipped.pawn;
    if (kind == "board") return &equipped.board;
    if (kind == "frame") return &equipped.frame;
    if (kind == "winEffect") return &equipped.winEffect;
    return nullptr;
}

const std::string* EquippedSlotOf(const EquippedSnapshot& equipped, std::string_view kind) {
    return EquippedSlotOf(const_cast<EquippedSnapshot&>(equipped), kind);
}

}  // namespace velmora::networking
