/*
 * Small text helpers for trimming, ASCII upper case and choosing a player's shown name.
 */
#include "ui/text_rules.hpp"

namespace velmora::networking {

std::string TrimWhiteSpace(std::string_view text) {
    return std::string(engine::TrimWhiteSpace(text));
}

std::string ToUpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        // Other bytes, including those of accented UTF-8 letters, stay unchanged.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

std::string ShownName(std::string_view displayName, std::string_view username) {
    // The chosen name is not trimmed.
    return std::string(IsBlank(displayName) ? username : displayName);
}

}  // namespace velmora::networking
