#include "protocol/record_text.hpp"

namespace velmora::networking {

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

}  // namespace velmora::networking
