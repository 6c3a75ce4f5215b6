/*
 * Puts chat values through ChatValueToRelay and word lists through Mask, comparing each result
 * with the exact text the other players should get. An empty optional means the value is refused,
 * which is a different outcome from text relayed with some words masked. The filter goes in as a
 * pointer and may be null, and the owned items decide which extra stickers pass. Each test builds
 * its own filter, so no state passes between them.
 */
#include "server/social/chat_rules.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora::server {
namespace {

TEST(ChatRulesTest, ValuesAreRelayedCleanedOrRefused) {
    const WordFilter filter(kDefaultMaskedWords);
    struct Case {
        const char* kind;
        std::string value;
        std::optional<std::string> relayed;
    };
    // Text is trimmed, cut to 160 characters and masked by whole words, so "idiotic" stays.
    // Control characters, broken UTF-8 and blank text are refused, not repaired; \xC2\x85 is valid
    // UTF-8 but encodes the control character U+0085.
    const Case cases[] = {
        {"text", "  good game  ", "good game"},
        {"text", "you IDIOT, noob!", "you *****, ****!"},
        {"text", "idiotic stupidity", "idiotic stupidity"},
        {"text", "caf\xC3\xA9 \xE2\x86\x92 ok", "caf\xC3\xA9 \xE2\x86\x92 ok"},
        {"text", std::string(200, 'x'), std::string(160, 'x')},
        {"text", "line\nbreak", std::nullopt},
        {"text", "bell\x07", std::nullopt},
        {"text", "del\x7F", std::nullopt},
        {"text", "c1 \xC2\x85 next line", std::nullopt},
        {"text", "bad \xC3\x28 utf8", std::nullopt},
        {"text", "\xF0\x9F", std::nullopt},
        {"text", "   ", std::nullopt},
        {"quick", "good_luck", "good_luck"},
        {"quick", std::string(65, 'q'), std::nullopt},
        {"emoji", "heart", "heart"},
        {"emoji", "dragon", std::nullopt},
        {"sticker", " crown ", "crown"},
        {"sticker", "heart", std::nullopt},
        {"sticker", "sticker_star", "sticker_star"},
        {"emoji", "sticker_star", std::nullopt},
        {"emoji", "emoji_neon_crown", std::nullopt},
        {"shout", "hello", std::nullopt},
    };
    // Ownership counts per kind: sticker_star passes as a sticker but not as an emoji.
    const OwnedChatItems owned{.Emojis = {}, .Stickers = {"sticker_star"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ChatValueToRelay(c.kind, c.value, &filter, owned), c.relayed)
            << c.kind << " " << c.value;
    }
}

TEST(ChatRulesTest, OperatorsListReplacesTheDefault) {
    // The empty entry must match nothing, and a hyphen ends a word, so "rude-ish" loses its first
    // four characters.
    const WordFilter filter({"Rude", ""});
    EXPECT_EQ(filter.Mask("so RUDE, rude-ish; idiot"), "so ****, ****-ish; idiot");
    EXPECT_EQ(ChatValueToRelay("text", "idiot", nullptr, {}), "idiot") << "no filter, no masking";
}

// Width and case fold before matching (NFKC case folding); the masks cover the characters
// as they were sent.
TEST(ChatRulesTest, FullwidthAndMixedCaseWordsAreMaskedInTheirOwnCharacters) {
    const WordFilter filter(kDefaultMaskedWords);
    struct Case {
        const char* sent;
        const char* relayed;
    };
    // The invisible U+200B in "noob" does not stop the match but still gets its own star, hence
    // five. A letter of another script touching the word makes it a different word.
    const Case cases[] = {
        {"you \uFF4E\uFF4F\uFF4F\uFF42!", "you ****!"},
        {"\uFF2E\uFF4F\uFF2F\uFF42 \uFF29\uFF24\uFF29\uFF2F\uFF34", "**** *****"},
        {"NoOb and StUpId", "**** and ******"},
        {"n\u200Boob", "*****"},
        {"\uFF4E\uFF4F\uFF4F\uFF42ish", "\uFF4E\uFF4F\uFF4F\uFF42ish"},
        {"noob\u00E9", "noob\u00E9"},
        {"\u0627noob", "\u0627noob"},
        {"\u2460 noob \u2460", "\u2460 **** \u2460"},
        {"caf\u00E9 loser\u3002", "caf\u00E9 *****\u3002"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filter.Mask(c.sent), c.relayed) << c.sent;
    }
}

}  // namespace
}  // namespace velmora::server
