#include "tools/velmora-load/server_key.hpp"

#include <cstdint>

namespace velmora::load {

std::string ServerKeyAuthorization(const std::string& serverKey) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string input = serverKey + ":";
    std::string out = "Basic ";
    for (std::size_t i = 0; i < input.size(); i += 3) {
        std::uint32_t chunk = static_cast<unsigned char>(input[i]) << 16;
        if (i + 1 < input.size()) chunk |= static_cast<unsigned char>(input[i + 1]) << 8;
        if (i + 2 < input.size()) chunk |= static_cast<unsigned char>(input[i + 2]);
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        out += i + 1 < input.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < input.size() ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

}  // namespace velmora::load
