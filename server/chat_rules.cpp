/*
 * Decides what a chat message is relayed as. A value is trimmed and checked first, then its kind
 * picks the rule: text is cut and masked, a quick id is held to a length, and emoji and stickers
 * must be in a default or owned list. An emoji or sticker that is not listed falls through to the
 * same refusal as an unknown kind.
 */
#include "server/chat_rules.hpp"

#include <algorithm>
#include <cctype>

#include "engine/base/text_trim.hpp"
#include "protocol/chat_records.hpp"
#include "server/profile_rules.hpp"

namespace velmora::server {
namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool IsWordByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

template <typename Ids>
bool Listed(const Ids& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

WordFilter::WordFilter(const std::vector<std::string>& words) {
    for (std::string word : words) {
        std::transform(word.begin(), word.end(), word.begin(), Lower);
        if (!word.empty()) words_.push_back(std::move(word));
    }
}

std::string WordFilter::Mask(std::string text) const {
    // The search runs on the lowered copy while the stars go into `text`. Both keep the same
    // length, so an offset found in one is valid in the other, and unmasked letters keep their
    // case.
    std::string lowered = text;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
    for (const std::string& word : words_) {
        // With "noob" listed, "Noob noobs" becomes "**** noobs": the second hit is followed by a
        // letter. The search resumes one byte on, so overlapping hits are tested too.
        for (std::size_t at = lowered.find(word); at != std::string::npos;
             at = lowered.find(word, at + 1)) {
            const std::size_t end = at + word.size();
            const bool alone = (at == 0 || !IsWordByte(lowered[at - 1])) &&
                               (end == lowered.size() || !IsWordByte(lowered[end]));
            if (alone) text.replace(at, word.size(), word.size(), '*');
        }
    }
    return text;
}

std::optional<std::string> ChatValueToRelay(std::string_view kind, std::string_view value,
                                            const WordFilter* filter, const OwnedChatItems& owned) {
    const std::string_view trimmed = engine::TrimWhiteSpace(value);
    if (trimmed.empty() || CodePointCount(trimmed) < 0 || HasControlCharacter(trimmed)) {
        return std::nullopt;
    }
    if (kind == "text") {
        std::string text = TruncateCodePoints(trimmed, kChatTextLimit);
        // A null filter relays the cut text unmasked.
        return filter ? filter->Mask(std::move(text)) : text;
    }
    if (kind == "quick") {
        // The id is not looked up in a list: 64 bytes pass, 65 are refused.
        if (trimmed.size() > kChatIdLimit) return std::nullopt;
        return std::string(trimmed);
    }
    if (kind == "emoji" &&
        (Listed(networking::kDefaultEmojiIds, trimmed) || Listed(owned.Emojis, trimmed))) {
        return std::string(trimmed);
    }
    if (kind == "sticker" &&
        (Listed(networking::kDefaultStickerIds, trimmed) || Listed(owned.Stickers, trimmed))) {
        return std::string(trimmed);
    }
    return std::nullopt;
}

}  // namespace velmora::server
