/*
 * Expands one seed into four state words and derives integers and fractions from the 64-bit
 * outputs, each of which advances that state.
 */
#include "core/seeded_random.hpp"

namespace velmora::core {
namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 63, because a shift by 64 is undefined.
constexpr std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

SeededRandom::SeededRandom(std::uint64_t seed) {
    // SplitMix64 advances the local seed on each call, so the four words differ.
    for (auto& word : s_) word = SplitMix64(seed);
}

std::uint64_t SeededRandom::NextU64() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int SeededRandom::NextInt(int n) {
    if (n <= 0) return 0;
    // Lemire's multiply-and-reject: exactly uniform without a division per draw.
    const auto range = static_cast<std::uint64_t>(n);
    // This is 2^64 mod n. For n = 6 it is 4, so products with a low half of 0 to 3 are drawn
    // again.
    const std::uint64_t threshold = (0 - range) % range;
    for (;;) {
        const unsigned __int128 product =
            static_cast<unsigned __int128>(NextU64()) * static_cast<unsigned __int128>(range);
        if (static_cast<std::uint64_t>(product) >= threshold) {
            return static_cast<int>(product >> 64);
        }
    }
}

double SeededRandom::NextDouble() {
    // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53.
    return static_cast<double>(NextU64() >> 11) * 0x1.0p-53;
}

}  // namespace velmora::core
