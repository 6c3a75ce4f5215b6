#include "protocol/item_kinds.hpp"

#include <gtest/gtest.h>

#include <set>

namespace velmora::networking {
namespace {

// Every kind has a list of its own in the inventory, every equippable kind a slot of its own;
// an unknown kind has neither.
TEST(ItemKindsTest, EachKindHasItsOwnListAndEachEquippableKindItsOwnSlot) {
    InventorySnapshot inventory;
    EquippedSnapshot equipped;
    std::set<const void*> lists, slots;
    for (std::string_view kind : kItemKinds) {
        SCOPED_TRACE(std::string(kind));
        EXPECT_TRUE(IsItemKind(kind));
        std::vector<std::string>* list = OwnedItemsOf(inventory, kind);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(lists.insert(list).second);
        std::string* slot = EquippedSlotOf(equipped, kind);
        EXPECT_EQ(slot != nullptr, IsEquippableKind(kind));
        if (slot) {
            EXPECT_TRUE(slots.insert(slot).second);
        }
    }
    EXPECT_EQ(slots.size(), 5u) << "card, pawn, board, frame, winEffect";
    EXPECT_EQ(OwnedItemsOf(inventory, "hat"), nullptr);
    EXPECT_EQ(EquippedSlotOf(equipped, "emoji"), nullptr);
    EXPECT_FALSE(IsItemKind("Card")) << "the kinds are spelled exactly";
    EXPECT_FALSE(IsEquippableKind("sticker"));
}

}  // namespace
}  // namespace velmora::networking
