#pragma once

#include <cstdint>

namespace velmora::core {

// Small, fast, seeded generator (xoshiro256** seeded through splitmix64): the same
// seed gives the same sequence on every platform.
class SeededRandom {
  public:
    explicit SeededRandom(std::uint64_t seed);

    std::uint64_t NextU64();
    // Uniform in [0, n); 0 when n <= 0.
    int NextInt(int n);
    // Uniform in [0, 1).
    double NextDouble();
    std::uint8_t NextByte() { return static_cast<std::uint8_t>(NextU64() >> 56); }

  private:
    std::uint64_t s_[4];
};

}  // namespace velmora::core
