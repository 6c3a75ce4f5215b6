#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::server {

// Text chat is cut to this many code points after trimming.
inline constexpr int kChatTextLimit = 160;
// Quick phrase ids are at most this many bytes.
inline constexpr std::size_t kChatIdLimit = 64;

// The operators' list of words that chat text shows masked (setting chat.masked_words).
inline const std::vector<std::string> kDefaultMaskedWords = {"idiot", "stupid", "loser", "noob"};

// Masks listed words in chat text. Text and words are compared in their Unicode NFKC case
// folding (so "ＮＯＯＢ" and "NoOb" read as "noob"); a listed word that stands alone there (no
// letter, digit or combining mark right before or after it) has each of its original
// characters replaced by one '*'.
class WordFilter {
  public:
    explicit WordFilter(const std::vector<std::string>& words);
    std::string Mask(const std::string& text) const;

  private:
    std::vector<std::u32string> words_;  // folded, none empty
};

// The emoji and sticker items of the store that a player owns: chat relays them besides the
// default sets, which every player keeps.
struct OwnedChatItems {
    std::vector<std::string> Emojis;
    std::vector<std::string> Stickers;
};

// The value a chat message is relayed with, or nullopt when it is refused (chat_invalid):
// an unknown kind; a value that is empty after trimming, not UTF-8 or holds a control
// character (C0, DEL or C1); a quick id over kChatIdLimit bytes; an emoji or sticker that is
// neither in its default set nor among the `owned` items of its type. Text is cut to kChatTextLimit
// code points and masked by `filter` when there is one.
std::optional<std::string> ChatValueToRelay(std::string_view kind, std::string_view value,
                                            const WordFilter* filter, const OwnedChatItems& owned);

}  // namespace velmora::server
