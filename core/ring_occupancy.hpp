#pragma once

#include <array>
#include <cstdint>

#include "core/board_topology.hpp"
#include "core/match_state.hpp"

namespace velmora::core {

// Who stands where on the ring, gathered in one pass over the pawns, so that the
// move rules and the bot answer their per-cell questions without rescanning the
// pawn list for every cell. Cell sets are bit masks, bit g for global cell g.
class RingOccupancy {
  public:
    using CellSet = std::uint64_t;

    // An empty ring; Gather fills it.
    RingOccupancy() = default;
    explicit RingOccupancy(const MatchState& state) { Gather(state); }

    // Adds every pawn of `state` that stands on the ring. Inline: the rules and the
    // bot gather once or twice per turn.
    void Gather(const MatchState& state) {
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

    static constexpr CellSet kRing = (CellSet{1} << BoardTopology::RingCells) - 1;

    static constexpr CellSet Cell(int global) { return CellSet{1} << global; }
    // Every cell of the set moved `steps` (0 to 51) cells ahead, around the ring.
    static constexpr CellSet Advance(CellSet cells, int steps) {
        return ((cells << steps) | (cells >> (BoardTopology::RingCells - steps))) & kRing;
    }

    int CountColorOnCell(PlayerColor color, int global) const {
        const unsigned slot = Slot(color);
        if ((occupied_[slot] & Cell(global)) == 0) return 0;
        return counts_[slot][static_cast<unsigned>(global)];
    }
    int CountOthersOnCell(PlayerColor mover, int global) const {
        int count = 0;
        for (unsigned slot = 0; slot < kColorCount; ++slot) {
            if (slot != Slot(mover) && (occupied_[slot] & Cell(global))) {
                count += counts_[slot][static_cast<unsigned>(global)];
            }
        }
        return count;
    }
    // Cells where one colour other than `mover` has at least `size` pawns (and at
    // least one: pawns of different colours never add up).
    CellSet OpponentBlockades(PlayerColor mover, int size) const;
    // Cells that a pawn of another colour on the ring reaches with one card (1 to 6
    // cells ahead of it).
    CellSet WithinReachOfOthers(PlayerColor mover) const;

  private:
    static constexpr unsigned Slot(PlayerColor color) {
        return static_cast<unsigned>(ToInt(color)) & 3u;
    }

    // A count is written when its cell joins `occupied_` and read only through it,
    // so the table needs no clearing (clearing it cost more than the rest).
    std::array<std::array<int, BoardTopology::RingCells>, kColorCount> counts_;
    std::array<CellSet, kColorCount> occupied_{};
};

}  // namespace velmora::core
