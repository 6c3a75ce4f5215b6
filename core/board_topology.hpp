#pragma once

#include <array>

#include "core/player_color.hpp"

namespace velmora::core {

// The shared ring of 52 cells, each colour's start cell on it, and the safe cells.
class BoardTopology {
  public:
    static constexpr int RingCells = 52;
    static constexpr int LastRingProgress = 51;
    static constexpr std::array<int, 4> StartOffsets{0, 13, 26, 39};
    static constexpr std::array<int, 8> SafeGlobalCells{0, 8, 13, 21, 26, 34, 39, 47};

    // -1 when progress is off the ring (yard, home lane or home).
    static constexpr int ToGlobalCell(PlayerColor color, int progress) {
        if (!IsOuter(progress)) return -1;
        return (progress + StartOffsets[static_cast<unsigned>(ToInt(color)) & 3u]) % RingCells;
    }

    static constexpr bool IsSafeGlobalCell(int globalCell) {
        for (int cell : SafeGlobalCells) {
            if (cell == globalCell) return true;
        }
        return false;
    }

    static constexpr bool IsOuter(int progress) {
        return static_cast<unsigned>(progress) <= static_cast<unsigned>(LastRingProgress);
    }
};

}  // namespace velmora::core
