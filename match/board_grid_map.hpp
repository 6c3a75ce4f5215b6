#pragma once

#include <array>
#include <vector>

#include "core/player_color.hpp"
#include "engine/math.hpp"

namespace velmora::engine {
class RectTransform;
}

namespace velmora::presentation {

struct GridCell {
    int x = 0;
    int y = 0;
};

// Where a pawn's logical position lies on the drawn board: a 15 x 15 grid of cells, x to
// the right and y downwards from the top-left cell (0, 0). Every pawn placement and every
// step of a walk goes through here.
class BoardGridMap {
  public:
    static constexpr int GridSize = 15;

    // Global ring cell -> grid cell, in the direction of play.
    static const std::array<GridCell, 52> Ring;
    // Per colour: the home lane (progress 52..56) and the home cell (57 and beyond).
    static const std::array<std::array<GridCell, 6>, 4> Home;
    // Per colour: the four yard slots, in fractional grid units.
    static const std::array<std::array<engine::Vec2, 4>, 4> Yard;

    // The cell centre in the unit square, u to the right and v upwards.
    static engine::Vec2 Normalized(core::PlayerColor color, int progress, int pawnIndex);
    // The cell centre's offset from the board rectangle's pivot, in the board's own units.
    static engine::Vec2 Anchored(const engine::RectTransform& board, core::PlayerColor color,
                                 int progress, int pawnIndex);
    // The points a pawn passes moving from one progress to another, the target included;
    // empty for a move to the yard (a captured pawn is placed, not walked).
    static std::vector<engine::Vec2> BuildStepPath(const engine::RectTransform& board,
                                                   core::PlayerColor color, int fromProgress,
                                                   int toProgress, int pawnIndex);

    // The board's laid-out size, or its size delta before the first layout pass.
    static engine::Vec2 BoardSize(const engine::RectTransform& board);

  private:
    static engine::Vec2 Normalize(engine::Vec2 gridPoint);
    static engine::Vec2 Normalize(GridCell cell);
};

}  // namespace velmora::presentation
