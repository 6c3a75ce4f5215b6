#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/localization/local_text.hpp"
#include "protocol/store_records.hpp"

namespace velmora::presentation {

// Where the picture of an emoji or sticker is: its pack and its address there; empty when
// it has none.
struct ChatPicture {
    std::string pack;
    std::string address;
};

// One button of the chat panel: the id it sends, the label it shows and its picture.
struct ChatChoice {
    std::string id;
    engine::LocalText label;
    ChatPicture picture{};
};

// The quick phrases the chat offers.
std::vector<ChatChoice> QuickPhraseChoices();

// The emoji or stickers (`kind`) the chat offers: the default set, then the items of that
// type in `store`'s inventory, in the order they were acquired, each with its name and
// picture. Without a store answer, the default set alone.
std::vector<ChatChoice> ItemChoices(std::string_view kind, const networking::StoreResponse* store);

// The name of an emoji or sticker (`kind`) for the player: a default one's text
// ("chat.emoji.smile"), else the store item's name.
std::string ChatItemName(std::string_view kind, const std::string& id);
// The picture of an emoji or sticker: a default one's in the default chat pack, else the
// store item's of `store`'s catalogue (remote items only).
ChatPicture ChatItemPicture(std::string_view kind, const std::string& id,
                            const networking::StoreResponse* store);

}  // namespace velmora::presentation
