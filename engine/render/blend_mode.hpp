#pragma once

#include <cstdint>

namespace velmora::engine {

// How a draw combines with the pixels under it: Alpha blends by the colour's alpha;
// Replace writes colour and alpha as they are (for opaque art: the software renderer then
// copies instead of blending pixel by pixel).
enum class BlendMode : std::uint8_t { Alpha, Replace };

}  // namespace velmora::engine
