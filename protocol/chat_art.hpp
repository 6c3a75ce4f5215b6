#pragma once

#include <string>
#include <string_view>

namespace velmora::networking {

// The content pack that holds the pictures of the default emoji and stickers (the ids of
// `kDefaultEmojiIds` and `kDefaultStickerIds`), which every player keeps without a purchase.
inline constexpr std::string_view kDefaultChatArtLabel = "skins-classic";

// The address of a default emoji's or sticker's picture in that pack: "<kind>/<id>.png"
// ("emoji/smile.png", "sticker/thumbs_up.png"). The pack generator draws the picture there
// and the chat loads it from there.
inline std::string DefaultChatArtAddress(std::string_view kind, std::string_view id) {
    return std::string(kind) + "/" + std::string(id) + ".png";
}

}  // namespace velmora::networking
