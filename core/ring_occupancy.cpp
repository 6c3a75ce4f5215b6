#include "core/ring_occupancy.hpp"

#include <bit>

namespace velmora::core {
namespace {

constexpr RingOccupancy::CellSet kRing =
    (RingOccupancy::CellSet{1} << BoardTopology::RingCells) - 1;

// Moves every cell of the set `steps` cells ahead, around the ring.
constexpr RingOccupancy::CellSet Advance(RingOccupancy::CellSet cells, int steps) {
    return ((cells << steps) | (cells >> (BoardTopology::RingCells - steps))) & kRing;
}

}  // namespace

RingOccupancy::RingOccupancy(const MatchState& state) {
    for (const PawnState& pawn : state.Pawns) {
        if (!BoardTopology::IsOuter(pawn.Progress)) continue;
        const int global = BoardTopology::ToGlobalCell(pawn.Color, pawn.Progress);
        const unsigned slot = Slot(pawn.Color);
        int& count = counts_[slot][static_cast<unsigned>(global)];
        if (occupied_[slot] & Cell(global)) {
            ++count;
        } else {
            count = 1;
            occupied_[slot] |= Cell(global);
        }
    }
}

int RingOccupancy::CountOthersOnCell(PlayerColor mover, int global) const {
    int count = 0;
    for (unsigned slot = 0; slot < kColorCount; ++slot) {
        if (slot != Slot(mover) && (occupied_[slot] & Cell(global))) {
            count += counts_[slot][static_cast<unsigned>(global)];
        }
    }
    return count;
}

RingOccupancy::CellSet RingOccupancy::OpponentBlockades(PlayerColor mover, int size) const {
    CellSet blockades = 0;
    for (unsigned slot = 0; slot < kColorCount; ++slot) {
        if (slot == Slot(mover)) continue;
        if (size <= 1) {
            blockades |= occupied_[slot];
            continue;
        }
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
    for (int steps = 1; steps <= 6; ++steps) reach |= Advance(others, steps);
    return reach;
}

}  // namespace velmora::core
