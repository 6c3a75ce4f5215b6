/*
 * Appends members to a text that starts as an open brace, and Done closes it. Keys are written
 * unescaped, so they must need no escaping.
 */
#include "server/common/json_text.hpp"

#include <charconv>

namespace velmora::server {

void JsonText::Key(std::string_view key) {
    // A length of 1 is the opening brace alone, so the first member gets no comma.
    if (text_.size() > 1) text_ += ',';
    text_ += '"';
    text_ += key;
    text_ += "\":";
}

JsonText& JsonText::Field(std::string_view key, std::int64_t value) {
    Key(key);
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room.
    char digits[24];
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

// Moves the buffer out, so it must be the last call on the object.
std::string JsonText::Done() {
    text_ += '}';
    return std::move(text_);
}

}  // namespace velmora::server
