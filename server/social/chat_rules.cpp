/*
 * Decides what a chat message is relayed as and masks listed words in its text. ChatValueToRelay
 * trims and checks the value, then treats it by kind: text is cut and masked, a quick id is
 * limited in length, and emoji and stickers must be in a default or owned list. WordFilter folds
 * its words once, when built, and folds each text one character at a time so that matches lead
 * back to the original characters.
 */
#include "server/social/chat_rules.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "base/text_trim.hpp"
#include "protocol/chat_records.hpp"
#include "server/social/profile_rules.hpp"

namespace velmora::server {
namespace {

// ICU owns this shared instance, so it is handed out by reference and must not be deleted.
const icu::Normalizer2& Folding() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* folding = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status) || folding == nullptr) {
        throw std::runtime_error("the Unicode NFKC case folding is not available");
    }
    return *folding;
}

// The code points of `text`, which is valid UTF-8, and where each begins.
struct CodePoints {
    std::vector<UChar32> Points;
    std::vector<std::size_t> Offsets;  // one more than Points: the end
};

// U8_NEXT moves `at` past each code point. For "aé" the offsets are 0, 1 and 3, so character i
// fills the bytes from Offsets[i] up to Offsets[i + 1].
CodePoints Decode(std::string_view text) {
    CodePoints decoded;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto size = static_cast<std::int32_t>(text.size());
    for (std::int32_t at = 0; at < size;) {
        decoded.Offsets.push_back(static_cast<std::size_t>(at));
        UChar32 point = 0;
        U8_NEXT(bytes, at, size, point);
        decoded.Points.push_back(point);
    }
    decoded.Offsets.push_back(text.size());
    return decoded;
}

// One character can fold to several points ("ß" becomes "ss") or to none, as a soft hyphen does. A
// failure also gives an empty result. moveIndex32 steps over both halves of a surrogate pair.
std::u32string Fold(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString folded = Folding().normalize(text, status);
    std::u32string points;
    if (U_FAILURE(status)) return points;
    for (std::int32_t at = 0; at < folded.length(); at = folded.moveIndex32(at, 1)) {
        points.push_back(static_cast<char32_t>(folded.char32At(at)));
    }
    return points;
}

// Marks count because they belong to the letter before them: "noob" followed by a combining accent
// does not stand alone.
bool IsWordPoint(char32_t point) {
    const auto c = static_cast<UChar32>(point);
    return u_isalnum(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

template <typename Ids>
bool Listed(const Ids& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

WordFilter::WordFilter(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        std::u32string folded = Fold(icu::UnicodeString::fromUTF8(word));
        // Mask reads origin[end - 1], which an empty word found at position 0 would put before the
        // start.
        if (!folded.empty()) words_.push_back(std::move(folded));
    }
}

std::string WordFilter::Mask(const std::string& text) const {
    if (words_.empty()) return text;
    // Each original character is folded on its own, so that every folded point knows the
    // character it came from.
    const CodePoints original = Decode(text);
    // `origin` runs parallel to `folded`: "ßa" folds to "ssa" with origins 0, 0, 1.
    std::u32string folded;
    std::vector<std::size_t> origin;
    for (std::size_t i = 0; i < original.Points.size(); ++i) {
        for (const char32_t point : Fold(icu::UnicodeString(original.Points[i]))) {
            folded.push_back(point);
            origin.push_back(i);
        }
    }
    std::vector<bool> masked(original.Points.size(), false);
    for (const std::u32string& word : words_) {
        // The search moves on by one point, not by the word's length, so a rejected match cannot
        // hide one that overlaps it.
        for (std::size_t at = folded.find(word); at != std::u32string::npos;
             at = folded.find(word, at + 1)) {
            const std::size_t end = at + word.size();
            // A match must cover whole characters. In "ß", folded to "ss", the word "s" would end
            // inside the character and is skipped.
            const bool startsCharacter = at == 0 || origin[at - 1] != origin[at];
            const bool endsCharacter = end == folded.size() || origin[end] != origin[end - 1];
            const bool alone = (at == 0 || !IsWordPoint(folded[at - 1])) &&
                               (end == folded.size() || !IsWordPoint(folded[end]));
            if (!startsCharacter || !endsCharacter || !alone) continue;
            // The range runs over original characters, so one that folded to nothing inside the
            // word is masked too: "no", a soft hyphen and "ob" become five stars.
            for (std::size_t i = origin[at]; i <= origin[end - 1]; ++i) masked[i] = true;
        }
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < original.Points.size(); ++i) {
        if (masked[i]) {
            out += '*';
        } else {
            // Unmasked characters are copied from the original bytes, so their case and width stay
            // as typed.
            out.append(text, original.Offsets[i], original.Offsets[i + 1] - original.Offsets[i]);
        }
    }
    return out;
}

std::optional<std::string> ChatValueToRelay(std::string_view kind, std::string_view value,
                                            const WordFilter* filter, const OwnedChatItems& owned) {
    const std::string_view trimmed = engine::TrimWhiteSpace(value);
    // A negative count stands for invalid UTF-8. Refusing it here gives Decode the valid text it
    // requires.
    if (trimmed.empty() || CodePointCount(trimmed) < 0 || HasControlCharacter(trimmed)) {
        return std::nullopt;
    }
    if (kind == "text") {
        // Cutting comes first; masking puts one star for each character, so the result stays
        // within the limit.
        std::string text = TruncateCodePoints(trimmed, kChatTextLimit);
        return filter ? filter->Mask(text) : text;
    }
    if (kind == "quick") {
        // Quick ids are not looked up in a list, only measured: 64 bytes pass, 65 do not.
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
