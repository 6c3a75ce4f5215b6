#include "match/board_art.hpp"

#include <array>
#include <cmath>
#include <numbers>

#include "core/board_topology.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shape_paths.hpp"
#include "engine/scene/node.hpp"
#include "match/board_grid_map.hpp"
#include "ui/match_palette.hpp"
#include "ui/seat_marks.hpp"

namespace velmora::presentation {

using engine::Color;
using engine::RectF;
using engine::Vec2;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kGrid = BoardGridMap::GridSize;

void FillCircle(engine::Renderer& renderer, const engine::Affine2& world, Vec2 centre, float radius,
                Color color) {
    engine::FillEllipse(renderer, world, centre, {radius, radius}, color);
}

// A five-pointed star as a pentagon and five point triangles (each convex).
void FillStar(engine::Renderer& renderer, const engine::Affine2& world, Vec2 centre, float radius,
              Color color) {
    // Outer points start straight up and step by 72 degrees; each inner point lies 36 degrees
    // after its outer one, at 0.42 of the radius.
    std::array<Vec2, 5> outer;
    std::array<Vec2, 5> inner;
    for (int i = 0; i < 5; ++i) {
        const float a = kPi / 2 + 2 * kPi * static_cast<float>(i) / 5;
        const float b = a + kPi / 5;
        outer[static_cast<size_t>(i)] = {centre.x + std::cos(a) * radius,
                                         centre.y + std::sin(a) * radius};
        inner[static_cast<size_t>(i)] = {centre.x + std::cos(b) * radius * 0.42f,
                                         centre.y + std::sin(b) * radius * 0.42f};
    }
    engine::FillPolygon(renderer, world, inner, color);
    for (size_t i = 0; i < 5; ++i) {
        // The tip at outer[i] sits between the inner points before and after it. For i = 0 these
        // are inner[4] at 54 degrees and inner[0] at 126, either side of the tip at 90; adding 4
        // instead of subtracting 1 keeps the unsigned index from wrapping.
        const std::array<Vec2, 3> point{inner[(i + 4) % 5], outer[i], inner[i]};
        engine::FillPolygon(renderer, world, point, color);
    }
}

// Cell rectangles in the node's own space (y up) for grid cells counted from the top.
struct Grid {
    RectF board;
    float cell;

    // Flips the rows: y + height is the block's lower edge counted from the top. On a 15-cell
    // board the top row (y = 0, height 1) starts 14 cells above the bottom.
    RectF Cells(float x, float y, float width, float height) const {
        return {board.x + x * cell, board.y + board.height - (y + height) * cell, width * cell,
                height * cell};
    }
    // Whole coordinates mean cell centres here, not corners as in Cells, hence the added half
    // cell: (0, 0) lies half a cell in from the left and top edges.
    Vec2 Point(Vec2 gridPoint) const {
        return {board.x + (gridPoint.x + 0.5f) * cell,
                board.y + board.height - (gridPoint.y + 0.5f) * cell};
    }
    RectF Inset(RectF r, float by) const {
        return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
    }
};

// Grid corner of each colour's yard (6 x 6 cells).
constexpr std::array<GridCell, 4> kYardCorner{{{0, 0}, {9, 0}, {9, 9}, {0, 9}}};

// A colour's home lane, start cell and yard in `seat`. A seat in play has its colour's mark on
// each: in the mark's ink on the lane and the start cell (where the mark stands in for the
// star of the other safe cells), in the seat's colour rimmed in the ink between the yard's
// four slots. `inner` is the yard's light square (see-through over a skin's picture).
void PaintSeatAreas(engine::Renderer& renderer, const engine::Affine2& world, const Grid& grid,
                    core::PlayerColor color, Color seat, bool inPlay, Color inner, float line) {
    const int c = core::ToInt(color);
    const SeatMark mark = MarkOf(color);
    const Color ink = MarkInk(seat);
    const auto markAt = [&](Vec2 centre, float radius, Color colour) {
        if (inPlay) FillSeatMark(renderer, world, mark, centre, radius, colour);
    };
    const auto cellCentre = [&grid](GridCell cell) {
        return grid.Point({float(cell.x), float(cell.y)});
    };
    for (int i = 0; i < 5; ++i) {
        const GridCell cell = BoardGridMap::Home[c][i];
        engine::FillRect(renderer, world, grid.Inset(grid.Cells(cell.x, cell.y, 1, 1), line / 2),
                         seat);
        markAt(cellCentre(cell), grid.cell * 0.3f, ink);
    }
    const GridCell start = BoardGridMap::Ring[core::BoardTopology::StartOffsets[c]];
    engine::FillRect(renderer, world, grid.Inset(grid.Cells(start.x, start.y, 1, 1), line / 2),
                     seat);
    if (!inPlay) {
        FillStar(renderer, world, cellCentre(start), grid.cell * 0.34f, MatchPalette::PathCell);
    }
    markAt(cellCentre(start), grid.cell * 0.32f, ink);

    // The yard: a coloured square, the light inner square, four slots and the mark in the
    // middle of them.
    const GridCell corner = kYardCorner[static_cast<size_t>(c)];
    engine::FillRect(renderer, world, grid.Cells(corner.x, corner.y, 6, 6), seat);
    engine::FillRect(renderer, world,
                     grid.Inset(grid.Cells(corner.x, corner.y, 6, 6), grid.cell * 0.75f), inner);
    for (const Vec2 slot : BoardGridMap::Yard[c]) {
        FillCircle(renderer, world, grid.Point(slot), grid.cell * 0.62f,
                   MatchPalette::Lighter(seat, 0.55f));
        FillCircle(renderer, world, grid.Point(slot), grid.cell * 0.48f,
                   MatchPalette::Lighter(seat, 0.78f));
    }
    const Vec2 middle =
        (grid.Point(BoardGridMap::Yard[c][0]) + grid.Point(BoardGridMap::Yard[c][3])) * 0.5f;
    // The rim makes a light seat's mark stand out of the light square.
    markAt(middle, grid.cell * 0.56f, ink);
    markAt(middle, grid.cell * 0.46f, seat);
}

}  // namespace

void BoardView::SetColorsInPlay(std::array<bool, core::kColorCount> inPlay) {
    if (inPlay == inPlay_) return;
    inPlay_ = inPlay;
    Repaint();
}

void BoardView::SetGround(std::shared_ptr<engine::Texture> ground) {
    if (ground == ground_) return;
    ground_ = std::move(ground);
    Repaint();
}

// The plain frame with the grid's lines under the cells, or the skin's picture with the
// lines as a see-through grid over it, so that the picture shows between the cells.
void BoardView::PaintGround(engine::Renderer& renderer, const engine::Affine2& world,
                            const RectF& local, const RectF& square) const {
    if (!ground_) {
        engine::FillRect(renderer, world, local, MatchPalette::BoardFrame);
        engine::FillRect(renderer, world, square, MatchPalette::GridLine);
        return;
    }
    renderer.DrawTexture(
        *ground_,
        {0, 0, static_cast<float>(ground_->Width()), static_cast<float>(ground_->Height())}, world,
        local, {1, 1, 1, 1});
    Color lines = MatchPalette::GridLine;
    lines.a = 0.45f;
    engine::FillRect(renderer, world, square, lines);
}

void BoardView::SetSeatStyle(SeatStyle style) {
    if (style == style_) return;
    style_ = style;
    Repaint();
}

Color BoardView::ShownSeat(core::PlayerColor color) const {
    return InPlay(color) ? style_.Seat(color) : MatchPalette::SeatOutOfPlay;
}

void BoardView::Paint(engine::Renderer& renderer, const engine::Affine2& world, const RectF& local,
                      Color) {
    const float side = std::min(local.width, local.height) - 2 * frameWidth;
    const RectF square{local.x + (local.width - side) / 2, local.y + (local.height - side) / 2,
                       side, side};
    const Grid grid{square, side / kGrid};
    const float line = std::max(1.0f, grid.cell * 0.04f);
    PaintGround(renderer, world, local, square);

    for (const GridCell cell : BoardGridMap::Ring) {
        engine::FillRect(renderer, world, grid.Inset(grid.Cells(cell.x, cell.y, 1, 1), line / 2),
                         MatchPalette::PathCell);
    }
    for (int c = 0; c < core::kColorCount; ++c) {
        const core::PlayerColor color = core::ColorFromInt(c);
        Color inner = MatchPalette::YardInner;
        if (ground_) inner.a = 0.55f;
        PaintSeatAreas(renderer, world, grid, color, ShownSeat(color), InPlay(color), inner, line);
    }
    for (const int global : core::BoardTopology::SafeGlobalCells) {
        if (global % 13 == 0) continue;  // start cells, drawn above
        const GridCell cell = BoardGridMap::Ring[global];
        FillStar(renderer, world, grid.Point({float(cell.x), float(cell.y)}), grid.cell * 0.36f,
                 MatchPalette::SafeMark);
    }

    // The home centre: one triangle per colour, pointing inwards from its lane's side.
    const RectF centre = grid.Cells(6, 6, 3, 3);
    const Vec2 middle = centre.Center();
    const Vec2 topLeft{centre.x, centre.y + centre.height};
    const Vec2 topRight = centre.Max();
    const Vec2 bottomRight{centre.x + centre.width, centre.y};
    const Vec2 bottomLeft = centre.Min();
    const std::array<std::array<Vec2, 3>, 4> triangles{{
        {{bottomLeft, topLeft, middle}},
        {{topLeft, topRight, middle}},
        {{topRight, bottomRight, middle}},
        {{bottomRight, bottomLeft, middle}},
    }};
    for (int c = 0; c < core::kColorCount; ++c) {
        engine::FillPolygon(renderer, world, triangles[static_cast<size_t>(c)],
                            ShownSeat(core::ColorFromInt(c)));
    }
    FillCircle(renderer, world, middle, grid.cell * 0.45f, MatchPalette::PathCell);
    FillStar(renderer, world, middle, grid.cell * 0.32f, MatchPalette::Accent);
}

}  // namespace velmora::presentation
