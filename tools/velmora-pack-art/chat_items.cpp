#include "chat_items.hpp"

#include "protocol/chat_art.hpp"
#include "protocol/chat_records.hpp"

namespace velmora::packart {

std::vector<CatalogArt> DefaultChatArt() {
    std::vector<CatalogArt> items;
    const std::string pack(protocol::kDefaultChatArtLabel);
    for (const std::string_view id : protocol::kDefaultEmojiIds) {
        items.push_back(
            {std::string(id), "defaultEmoji", pack, protocol::DefaultChatArtAddress("emoji", id)});
    }
    for (const std::string_view id : protocol::kDefaultStickerIds) {
        items.push_back({std::string(id), "defaultSticker", pack,
                         protocol::DefaultChatArtAddress("sticker", id)});
    }
    return items;
}

}  // namespace velmora::packart
