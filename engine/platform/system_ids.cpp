/*
 * Formats 16 random bytes as an identifier and reads a monotonic clock; the two functions share no
 * state.
 */
#include "engine/platform/system_ids.hpp"

#include <chrono>

#include "base/secure_random.hpp"

namespace velmora::engine {

std::string NewUuidHex() {
    std::uint8_t bytes[16];
    FillSecureRandom(bytes);
    // Only the high half is replaced: 0xA7 becomes 0x47, so the 13th digit is always 4.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (std::uint8_t b : bytes) {
        // High half first, keeping leading zeros: 0x0A gives "0a".
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 0x0F]);
    }
    return hex;
}

std::int64_t TickCountMilliseconds() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    // Drops the fraction: 1,999,999 ns gives 1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

}  // namespace velmora::engine
