/*
 * Turns a pawn's colour and progress into a point on the board. Normalized picks a grid cell from
 * the yard, ring or home table and scales it to the unit square; Anchored then moves that point
 * relative to the board's pivot and size. BuildStepPath repeats this for each step of a walk, so a
 * walk ends exactly where a direct placement would put the pawn.
 */
#include "match/board_grid_map.hpp"

#include <algorithm>

#include "core/board_topology.hpp"
#include "engine/scene/rect_transform.hpp"

namespace velmora::presentation {

using core::BoardTopology;
using engine::Vec2;

namespace {

// The first arm of the ring; each further block of 13 cells is the previous one turned a
// quarter turn clockwise about the centre, (x, y) -> (14 - y, x).
constexpr std::array<GridCell, 13> kFirstArm{{{1, 6},
                                              {2, 6},
                                              {3, 6},
                                              {4, 6},
                                              {5, 6},
                                              {6, 5},
                                              {6, 4},
                                              {6, 3},
                                              {6, 2},
                                              {6, 1},
                                              {6, 0},
                                              {7, 0},
                                              {8, 0}}};

std::array<GridCell, 52> BuildRing() {
    std::array<GridCell, 52> ring{};
    for (size_t i = 0; i < kFirstArm.size(); ++i) ring[i] = kFirstArm[i];
    // Each entry is derived from the one 13 places earlier, so the ring must be filled in
    // ascending order. ring[13] turns (1, 6) into (14 - 6, 1) = (8, 1), next to ring[12] at (8,
    // 0); ring[51] comes out as (0, 6), which closes the loop beside ring[0].
    for (size_t i = kFirstArm.size(); i < ring.size(); ++i) {
        const GridCell previous = ring[i - kFirstArm.size()];
        ring[i] = {BoardGridMap::GridSize - 1 - previous.y, previous.x};
    }
    return ring;
}

// Clamps a value outside the four colours to the nearest valid one, since the result indexes the
// tables directly.
int IndexOf(core::PlayerColor color) {
    return std::clamp(core::ToInt(color), 0, core::kColorCount - 1);
}

}  // namespace

// Filled by a function call during static initialisation, so static initialisers in other source
// files can't count on it being ready.
const std::array<GridCell, 52> BoardGridMap::Ring = BuildRing();

// Rows follow the colour index and run from the outer edge inwards; the last entry is the home
// cell.
const std::array<std::array<GridCell, 6>, 4> BoardGridMap::Home{{
    {{{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}}},
    {{{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}}},
    {{{13, 7}, {12, 7}, {11, 7}, {10, 7}, {9, 7}, {8, 7}}},
    {{{7, 13}, {7, 12}, {7, 11}, {7, 10}, {7, 9}, {7, 8}}},
}};

const std::array<std::array<Vec2, 4>, 4> BoardGridMap::Yard{{
    {{{2.2f, 2.2f}, {4.1f, 2.2f}, {2.2f, 4.1f}, {4.1f, 4.1f}}},
    {{{10.8f, 2.2f}, {12.7f, 2.2f}, {10.8f, 4.1f}, {12.7f, 4.1f}}},
    {{{10.8f, 10.8f}, {12.7f, 10.8f}, {10.8f, 12.7f}, {12.7f, 12.7f}}},
    {{{2.2f, 10.8f}, {4.1f, 10.8f}, {2.2f, 12.7f}, {4.1f, 12.7f}}},
}};

// The half cell moves from corner to centre, and v is flipped because rows count downwards: (7, 7)
// gives (0.5, 0.5), and (0, 0) gives (1/30, 29/30).
Vec2 BoardGridMap::Normalize(Vec2 gridPoint) {
    return {(gridPoint.x + 0.5f) / GridSize, 1.0f - (gridPoint.y + 0.5f) / GridSize};
}

Vec2 BoardGridMap::Normalize(GridCell cell) {
    return Normalize(Vec2{static_cast<float>(cell.x), static_cast<float>(cell.y)});
}

Vec2 BoardGridMap::Normalized(core::PlayerColor color, int progress, int pawnIndex) {
    const int colorIndex = IndexOf(color);
    if (progress < 0) {
        return Normalize(Yard[colorIndex][std::clamp(pawnIndex, 0, 3)]);
    }
    if (progress <= BoardTopology::LastRingProgress) {
        // Shifts the colour's own progress to the shared ring and wraps past its end: an offset of
        // 39 with progress 20 makes 59, which is cell 7.
        const int global =
            (progress + BoardTopology::StartOffsets[colorIndex]) % BoardTopology::RingCells;
        return Normalize(Ring[global]);
    }
    // Progress 54 reads lane entry 2, and 57 or more stays on entry 5. Subtracting 52 relies on
    // the ring branch having taken everything up to 51, or the index would be negative.
    return Normalize(Home[colorIndex][std::min(progress, 57) - 52]);
}

Vec2 BoardGridMap::BoardSize(const engine::RectTransform& board) {
    const Vec2 laidOut = board.Size();
    // A zero size would collapse the anchored points onto the pivot, so both sides must be
    // positive before the laid-out size is used.
    return laidOut.x > 0 && laidOut.y > 0 ? laidOut : board.SizeDelta();
}

Vec2 BoardGridMap::Anchored(const engine::RectTransform& board, core::PlayerColor color,
                            int progress, int pawnIndex) {
    const Vec2 uv = Normalized(color, progress, pawnIndex);
    // With a central pivot and a 750 x 750 board, cell (0, 0) lands at (-350, 350).
    return (uv - board.Pivot()) * BoardSize(board);
}

std::vector<Vec2> BoardGridMap::BuildStepPath(const engine::RectTransform& board,
                                              core::PlayerColor color, int fromProgress,
                                              int toProgress, int pawnIndex) {
    std::vector<Vec2> path;
    if (toProgress < 0) return path;
    // The starting cell is left out: 3 to 6 yields points for 4, 5 and 6. From the yard the walk
    // begins on progress 0, and a target not beyond the start yields an empty path.
    const int start = fromProgress < 0 ? 0 : fromProgress + 1;
    for (int progress = start; progress <= toProgress; ++progress) {
        path.push_back(Anchored(board, color, progress, pawnIndex));
    }
    return path;
}

}  // namespace velmora::presentation
