#pragma once

#include <cstdint>
#include <string>

namespace velmora::engine {

// A new random (version 4) unique identifier as 32 lower-case hexadecimal digits, no hyphens.
std::string NewUuidHex();

// Milliseconds of a monotonic system clock (since boot on Linux), for seeds and stamps.
std::int64_t TickCountMilliseconds();

}  // namespace velmora::engine
