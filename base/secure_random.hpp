#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velmora::engine {

// Fills the buffer from the operating system's cryptographic generator; throws
// std::runtime_error when the system cannot provide it. The one secure source of the client,
// the server and the tools.
void FillSecureRandom(std::span<std::uint8_t> buffer);
// count bytes from FillSecureRandom.
std::string SecureRandomBytes(std::size_t count);

// Secure bytes one at a time, fetched from the system in blocks (the cards of a match).
class SecureByteSource {
  public:
    std::uint8_t NextByte();

  private:
    std::uint8_t buffer_[256] = {};
    std::size_t available_ = 0;
};

}  // namespace velmora::engine
