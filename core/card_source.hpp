#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace velmora::core {

// Card values 1..6 from random bytes. Bytes 252..255 are rejected so that each
// value is equally likely (252 = 42 x 6).
class CardSource {
  public:
    static constexpr std::uint8_t LargestAcceptedByte = 251;

    static std::optional<int> CardFromByte(std::uint8_t byte);
    // Draws bytes until one is accepted.
    static int Draw(const std::function<std::uint8_t()>& nextByte);
};

// Bytes from the operating system's cryptographic generator, fetched in blocks.
class SecureByteSource {
  public:
    std::uint8_t NextByte();

  private:
    std::uint8_t buffer_[256] = {};
    std::size_t available_ = 0;
};

}  // namespace velmora::core
