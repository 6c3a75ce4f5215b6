/*
 * Maps random bytes to card values, asking for another byte whenever one falls in the rejected top
 * range.
 */
#include "core/card_source.hpp"

namespace velmora::core {

std::optional<int> CardSource::CardFromByte(std::uint8_t byte) {
    if (byte > LargestAcceptedByte) return std::nullopt;
    // Byte 0 gives 1 and byte 251 gives 6, since 251 % 6 is 5.
    return byte % 6 + 1;
}

int CardSource::Draw(const std::function<std::uint8_t()>& nextByte) {
    for (;;) {
        if (auto card = CardFromByte(nextByte())) return *card;
    }
}

}  // namespace velmora::core
