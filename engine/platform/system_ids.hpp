#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velmora::engine {

// Fills the buffer from the operating system's cryptographic generator; throws
// std::runtime_error when the system cannot provide it.
void FillSecureRandom(std::span<std::uint8_t> buffer);

// A new random (version 4) unique identifier as 32 lower-case hexadecimal digits, no hyphens.
std::string NewUuidHex();

// Milliseconds of a monotonic system clock (since boot on Linux), for seeds and stamps.
std::int64_t TickCountMilliseconds();

}  // namespace velmora::engine
