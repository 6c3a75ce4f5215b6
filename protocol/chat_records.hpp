#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// The ids of the quick phrases the chat offers.
inline constexpr std::array<std::string_view, 5> kQuickPhraseIds = {
    "good_luck", "nice_move", "well_played", "oops", "thanks"};
// The emoji and stickers every player keeps; besides these the server relays only the
// store's emoji and sticker items that the sender owns.
inline constexpr std::array<std::string_view, 6> kDefaultEmojiIds = {"smile", "laugh", "wow",
                                                                     "cry",   "angry", "heart"};
inline constexpr std::array<std::string_view, 4> kDefaultStickerIds = {"crown", "rocket", "trophy",
                                                                       "thumbs_up"};

// `kind` is "text", "quick", "emoji" or "sticker"; `value` is the text, or the id of the
// quick phrase, emoji or sticker.
struct ChatSendRequest {
    std::string kind = "text";
    std::string value{};
    bool teamOnly = false;
};
VELMORA_RECORD(ChatSendRequest, kind, value, teamOnly)

// A relayed chat line; `seq` numbers the messages of a match and keys their rows.
struct ChatMessage {
    std::int32_t seq = 0;
    std::int32_t tick = 0;
    std::string userId{};
    std::string username{};
    std::int32_t color = 0;
    std::int32_t team = 0;
    std::string kind{};
    std::string value{};
    bool teamOnly = false;
};
VELMORA_RECORD(ChatMessage, seq, tick, userId, username, color, team, kind, value, teamOnly)

}  // namespace velmora::networking
