/*
 * Converts bytes to base64 text and back through a small bit buffer: the encoder takes in 8 bits
 * and gives out 6, the decoder takes in 6 and gives out 8. The two public decoders share one loop
 * and differ in the last two alphabet characters and in the trailing '=', which the standard form
 * strips first. Malformed text yields nullopt, not the part decoded so far.
 */
#include "server/base64url.hpp"

#include <array>
#include <cstdint>

namespace velmora::server {
namespace {

constexpr char kUrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int DecodeChar(char c, bool url) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (url ? c == '-' : c == '+') return 62;
    if (url ? c == '_' : c == '/') return 63;
    return -1;
}

// "_w" gathers 63 and 48 into 12 bits: the top 8 give 0xFF and the last 4 are zero. In "_x" those
// 4 are 0001, so it is refused.
std::optional<std::string> Decode(std::string_view text, bool url) {
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int value = DecodeChar(c, url);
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
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kUrlAlphabet[(buffer >> bits) & 0x3F]);
        }
    }
    // For the single byte 0xFF the loop has written '_' and 2 bits remain; shifted left by 4 they
    // give 48, 'w'.
    if (bits > 0) out.push_back(kUrlAlphabet[(buffer << (6 - bits)) & 0x3F]);
    return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    return Decode(text, true);
}

std::optional<std::string> Base64Decode(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    return Decode(text, false);
}

}  // namespace velmora::server
