/*
 * Turns base64url text into bytes and bytes into padded standard base64, keeping no state between
 * calls. Decoding maps a character to six bits and gathers them in an accumulator until a byte is
 * complete; encoding cuts three bytes into four characters and pads what is left over. The two
 * directions use different alphabets, so encoder output that holds + or / is refused by the
 * decoder.
 */
#include "networking/client/base64url.hpp"

#include <array>
#include <cstdint>

namespace velmora::networking {

namespace {

constexpr std::string_view kStandardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int UrlDigitValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

}  // namespace

std::optional<std::string> DecodeBase64Url(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // A tail of 2 or 3 characters carries 1 or 2 bytes, but a single left-over character has only
    // six bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (char c : text) {
        const int value = UrlDigitValue(c);
        if (value < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            // For "TQ" the accumulator holds 19 * 64 + 16 = 1232 in 12 bits; dropping the low 4
            // gives 77, "M".
            out.push_back(static_cast<char>((bits >> bitCount) & 0xFF));
        }
    }
    return out;
}

std::string EncodeBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t chunk = (static_cast<std::uint8_t>(bytes[i]) << 16) |
                                    (static_cast<std::uint8_t>(bytes[i + 1]) << 8) |
                                    static_cast<std::uint8_t>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            out.push_back(kStandardAlphabet[(chunk >> shift) & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    // One left-over byte "M" becomes "TQ==", two bytes "Ma" become "TWE=".
    if (rest > 0) {
        std::uint32_t chunk = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (rest == 2) chunk |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        out.push_back(kStandardAlphabet[(chunk >> 18) & 63]);
        out.push_back(kStandardAlphabet[(chunk >> 12) & 63]);
        out.push_back(rest == 2 ? kStandardAlphabet[(chunk >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

}  // namespace velmora::networking
