/*
 * Converts between raw bytes and base64 text through one shared encoder and one shared decoder;
 * the public functions choose the alphabet and how '=' is handled. Both directions queue bits at
 * the low end of a 32-bit buffer, taking in 8 and giving out 6, or the reverse. No state outlives
 * a call.
 */
#include "base/base64.hpp"

#include <cstdint>

namespace velmora::engine {

namespace {

constexpr std::string_view kUrlAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view kStandardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DigitValue(char c, std::string_view alphabet) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    // The alphabets differ only in digits 62 and 63, so just these are looked up. '=' has no value
    // and ends in -1.
    if (c == alphabet[62]) return 62;
    if (c == alphabet[63]) return 63;
    return -1;
}

std::string Encode(std::string_view bytes, std::string_view alphabet, bool pad) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        // Used bits are never cleared: they shift up and off the top, and at most the low 12 still
        // count here.
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(alphabet[(buffer >> bits) & 0x3F]);
        }
    }
    // The last 2 or 4 bits are filled up with zeros on the right: "M" (0x4D) gives T and leaves
    // 01, which becomes 010000, Q.
    if (bits > 0) out.push_back(alphabet[(buffer << (6 - bits)) & 0x3F]);
    if (pad) {
        while (out.size() % 4 != 0) out.push_back('=');
    }
    return out;
}

std::optional<std::string> Decode(std::string_view text, std::string_view alphabet) {
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int value = DigitValue(c, alphabet);
        if (value < 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // Leftover bits must be zero padding of fewer than 6 bits.
    if (bits >= 6 || (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
    return Encode(bytes, kUrlAlphabet, false);
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    return Decode(text, kUrlAlphabet);
}

std::string Base64Encode(std::string_view bytes) {
    return Encode(bytes, kStandardAlphabet, true);
}

// Trailing '=' is dropped before decoding, so "TQ==" and "TQ" both give "M"; an '=' further in
// fails.
std::optional<std::string> Base64Decode(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    return Decode(text, kStandardAlphabet);
}

}  // namespace velmora::engine
