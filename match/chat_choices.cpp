/*
 * Builds the lists of buttons the chat panel offers and finds the name and picture behind an emoji
 * or sticker id. An id is first looked for in the built-in set of its kind, whose texts come from
 * localization and whose pictures come from the default pack; other ids go to the store. Nothing
 * is kept between calls, so the caller passes the store answer in.
 */
#include "match/chat_choices.hpp"

#include <algorithm>
#include <array>

#include "engine/localization/localization.hpp"
#include "match/match_chat_controller.hpp"
#include "protocol/chat_art.hpp"
#include "protocol/chat_records.hpp"
#include "ui/item_names.hpp"

namespace velmora::presentation {
namespace {

template <std::size_t N>
bool IsDefault(const std::array<std::string_view, N>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A kind other than "emoji" is checked against the stickers, the same split that ItemChoices
// makes.
bool IsDefaultItem(std::string_view kind, std::string_view id) {
    return kind == "emoji" ? IsDefault(networking::kDefaultEmojiIds, id)
                           : IsDefault(networking::kDefaultStickerIds, id);
}

std::string DefaultKey(std::string_view kind, std::string_view id) {
    return "chat." + std::string(kind) + "." + std::string(id);
}

template <std::size_t N>
void AddDefaults(std::vector<ChatChoice>& choices, std::string_view kind,
                 const std::array<std::string_view, N>& ids) {
    for (std::string_view id : ids) {
        // No store is needed here: the ids are built-in ones, so ChatItemPicture answers before it
        // would search the catalogue.
        choices.push_back({std::string(id), engine::Localized(DefaultKey(kind, id)),
                           ChatItemPicture(kind, std::string(id), nullptr)});
    }
}

// Null without a catalogue or a match; otherwise the pointer leads into the catalogue and is good
// only while that lives.
const networking::StoreItemSnapshot* FindItem(const networking::StoreResponse* store,
                                              const std::string& id) {
    if (!store || !store->catalog) return nullptr;
    for (const networking::StoreItemSnapshot& item : store->catalog->items) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

}  // namespace

std::string ChatItemName(std::string_view kind, const std::string& id) {
    return IsDefaultItem(kind, id) ? engine::Tr(DefaultKey(kind, id)) : ui::ItemName(id);
}

ChatPicture ChatItemPicture(std::string_view kind, const std::string& id,
                            const networking::StoreResponse* store) {
    if (IsDefaultItem(kind, id)) {
        return {std::string(networking::kDefaultChatArtLabel),
                networking::DefaultChatArtAddress(kind, id)};
    }
    const networking::StoreItemSnapshot* item = FindItem(store, id);
    // An item that is unlisted, not remote or without a pack label gets the empty picture.
    if (!item || !item->remote || item->contentLabel.empty()) return {};
    return {item->contentLabel, item->assetKey};
}

std::vector<ChatChoice> QuickPhraseChoices() {
    std::vector<ChatChoice> choices;
    for (std::string_view id : networking::kQuickPhraseIds) {
        // The lambda owns a copy of the id, so making the label later does not depend on the
        // loop's view.
        choices.push_back({std::string(id), engine::LocalText([id = std::string(id)] {
                               return MatchChatController::QuickLabel(id);
                           })});
    }
    return choices;
}

std::vector<ChatChoice> ItemChoices(std::string_view kind, const networking::StoreResponse* store) {
    std::vector<ChatChoice> choices;
    const bool emoji = kind == "emoji";
    if (emoji) {
        AddDefaults(choices, kind, networking::kDefaultEmojiIds);
    } else {
        AddDefaults(choices, kind, networking::kDefaultStickerIds);
    }
    if (!store || !store->inventory) return choices;
    for (const std::string& id : emoji ? store->inventory->emojis : store->inventory->stickers) {
        // An owned item the catalogue does not list still gets a button: an empty title is passed
        // on for its name.
        const networking::StoreItemSnapshot* item = FindItem(store, id);
        choices.push_back(
            {id, ui::ItemNameText(id, item ? item->title : ""), ChatItemPicture(kind, id, store)});
    }
    return choices;
}

}  // namespace velmora::presentation
