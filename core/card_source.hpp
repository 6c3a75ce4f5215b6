#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace velmora::core {

// Card values 1..6 from random bytes of a source the caller passes in, so that the rules
// make no system call. Bytes 252..255 are rejected so that each value is equally likely
// (252 = 42 x 6).
class CardSource {
  public:
    static constexpr std::uint8_t LargestAcceptedByte = 251;

    static std::optional<int> CardFromByte(std::uint8_t byte);
    // Draws bytes until one is accepted.
    static int Draw(const std::function<std::uint8_t()>& nextByte);
};

}  // namespace velmora::core
