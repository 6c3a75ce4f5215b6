/*
 * Derives cell sets for one mover from the per-colour masks and counts that Gather filled.
 */
#include "core/ring_occupancy.hpp"

#include <bit>

namespace velmora::core {

RingOccupancy::CellSet RingOccupancy::OpponentBlockades(PlayerColor mover, int size) const {
    CellSet blockades = 0;
    for (unsigned slot = 0; slot < kColorCount; ++slot) {
        if (slot == Slot(mover)) continue;
        // At size 1 or less each occupied cell qualifies, so the counts need not be read.
        if (size <= 1) {
            blockades |= occupied_[slot];
            continue;
        }
        // Each round clears the lowest set bit, visiting occupied cells only.
        for (CellSet cells = occupied_[slot]; cells != 0; cells &= cells - 1) {
            const int global = std::countr_zero(cells);
            if (counts_[slot][static_cast<unsigned>(global)] >= size) blockades |= Cell(global);
        }
    }
    return blockades;
}

RingOccupancy::CellSet RingOccupancy::WithinReachOfOthers(PlayerColor mover) const {
    CellSet others = 0;
    for (unsigned slot = 0; slot < kColorCount; ++slot) {
        if (slot != Slot(mover)) others |= occupied_[slot];
    }
    CellSet reach = 0;
    // An opponent on cell 50 covers 51 and then, past the wrap, 0 to 4.
    for (int steps = 1; steps <= 6; ++steps) reach |= Advance(others, steps);
    return reach;
}

}  // namespace velmora::core
