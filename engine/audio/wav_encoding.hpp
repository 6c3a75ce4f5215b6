#pragma once

#include <cstdint>
#include <vector>

namespace velmora::engine {

// A 16-bit mono PCM WAV file around the given samples, for sounds made in memory.
std::vector<std::uint8_t> EncodeMonoWav(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace velmora::engine
