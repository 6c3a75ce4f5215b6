/*
 * Builds one JSON object as text, in place: each Field or Raw call lets Key write the comma and
 * the key, then adds its value, and Done closes the object and moves the text out, which ends the
 * builder's use.
 */
#include "server/json_text.hpp"

#include <charconv>

namespace velmora::server {

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Runs of characters that need no escape are appended whole: a match message body
    // is mostly such runs between quotes.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != '"' && byte != '\\' && byte >= 0x20) continue;
        out.append(text.data() + runStart, i - runStart);
        runStart = i + 1;
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    out.append(text.data() + runStart, text.size() - runStart);
}

void JsonText::Key(std::string_view key) {
    if (text_.size() > 1) text_ += ',';
    text_ += '"';
    // Keys go in unescaped, so they must hold no quote, backslash or control character.
    text_ += key;
    text_ += "\":";
}

JsonText& JsonText::Field(std::string_view key, std::int64_t value) {
    Key(key);
    char digits[24];
    // The longest value, with its sign, takes 20 characters, so 24 are enough.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, end);
    return *this;
}

JsonText& JsonText::Field(std::string_view key, bool value) {
    Key(key);
    text_ += value ? "true" : "false";
    return *this;
}

JsonText& JsonText::Field(std::string_view key, std::string_view value) {
    Key(key);
    text_ += '"';
    AppendEscaped(text_, value);
    text_ += '"';
    return *this;
}

JsonText& JsonText::Raw(std::string_view key, std::string_view json) {
    Key(key);
    text_ += json;
    return *this;
}

std::string JsonText::Done() {
    text_ += '}';
    return std::move(text_);
}

}  // namespace velmora::server
