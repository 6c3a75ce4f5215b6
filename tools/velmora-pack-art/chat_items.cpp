/*
 * Lists the chat's built-in pictures, emoji before stickers, under one pack label, with the
 * address of each built from its id.
 */
#include "chat_items.hpp"

#include "protocol/chat_art.hpp"
#include "protocol/chat_records.hpp"

namespace velmora::packart {

std::vector<CatalogArt> DefaultChatArt() {
    std::vector<CatalogArt> items;
    const std::string pack(networking::kDefaultChatArtLabel);
    for (const std::string_view id : networking::kDefaultEmojiIds) {
        // The kind must equal the `kind` string of DefaultEmojiArt, by which main finds the
        // drawing.
        items.push_back({std::string(id), "defaultEmoji", pack,
                         networking::DefaultChatArtAddress("emoji", id)});
    }
    for (const std::string_view id : networking::kDefaultStickerIds) {
        items.push_back({std::string(id), "defaultSticker", pack,
                         networking::DefaultChatArtAddress("sticker", id)});
    }
    return items;
}

}  // namespace velmora::packart
