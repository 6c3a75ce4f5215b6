/*
 * Pins down how a pawn's colour, progress and index become a point on the 15 by 15 board.
 * Normalized gives the point in the unit square, Anchored turns it into an offset from the board's
 * pivot in the board's own size, and BuildStepPath lists such offsets for the steps of a move.
 * Expected points are mostly written as grid cells, whose rows count down from the top while y in
 * the unit square grows upwards.
 */
#include "match/board_grid_map.hpp"

#include <gtest/gtest.h>

#include "core/board_topology.hpp"
#include "engine/scene/rect_transform.hpp"

namespace velmora::presentation {
namespace {

using core::PlayerColor;
using engine::Vec2;

// Wide enough for rounded expectations such as 0.56667, which stands for 1 - 6.5 / 15.
constexpr float kTolerance = 1e-4f;

Vec2 CellCentre(int x, int y) {
    return {(x + 0.5f) / 15.0f, 1.0f - (y + 0.5f) / 15.0f};
}

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

engine::RectTransform Board(Vec2 pivot, Vec2 size) {
    engine::RectTransform board;
    board.SetPivot(pivot);
    board.SetSizeDelta(size);
    return board;
}

TEST(BoardGridMapTest, NormalizedCellsOfTheEdgeCases) {
    struct Case {
        PlayerColor color;
        int progress;
        int pawnIndex;
        Vec2 expected;
    };
    // Progress -1 is the yard, where an index out of range still yields a slot: 7 and -1 both give
    // a point for Red. Red leaves the ring after 51 and runs along row 7 from 52. Blue's 60 lands
    // on the same cell as 57, so progress past the end is held there.
    const Case cases[] = {
        {PlayerColor::Red, 0, 2, {0.1f, 0.56667f}},
        {PlayerColor::Green, 0, 0, CellCentre(8, 1)},
        {PlayerColor::Yellow, 51, 1, CellCentre(14, 8)},
        {PlayerColor::Yellow, 0, 1, CellCentre(13, 8)},
        {PlayerColor::Blue, 57, 0, CellCentre(7, 8)},
        {PlayerColor::Blue, 60, 3, CellCentre(7, 8)},
        {PlayerColor::Red, 52, 0, CellCentre(1, 7)},
        {PlayerColor::Red, 56, 0, CellCentre(5, 7)},
        {PlayerColor::Red, 51, 0, CellCentre(0, 6)},
        {PlayerColor::Green, 55, 0, CellCentre(7, 4)},
        {PlayerColor::Red, -1, 7, {(4.1f + 0.5f) / 15, 1 - (4.1f + 0.5f) / 15}},
        {PlayerColor::Red, -1, -1, {(2.2f + 0.5f) / 15, 1 - (2.2f + 0.5f) / 15}},
        {PlayerColor::Yellow, -1, 0, {(10.8f + 0.5f) / 15, 1 - (10.8f + 0.5f) / 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << core::ToInt(c.color) << " " << c.progress);
        ExpectNear(BoardGridMap::Normalized(c.color, c.progress, c.pawnIndex), c.expected);
    }
}

TEST(BoardGridMapTest, RingSharesCellsAcrossColoursAndMarksStartAndSafeCells) {
    const GridCell starts[] = {{1, 6}, {8, 1}, {13, 8}, {6, 13}};
    for (int color = 0; color < 4; ++color) {
        const GridCell cell = BoardGridMap::Ring[core::BoardTopology::StartOffsets[color]];
        EXPECT_EQ(cell.x, starts[color].x);
        EXPECT_EQ(cell.y, starts[color].y);
    }
    const GridCell safe[] = {{6, 2}, {12, 6}, {8, 12}, {2, 8}};
    // These ring indices are 13 apart, a quarter of the ring.
    const int safeGlobal[] = {8, 21, 34, 47};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(BoardGridMap::Ring[safeGlobal[i]].x, safe[i].x);
        EXPECT_EQ(BoardGridMap::Ring[safeGlobal[i]].y, safe[i].y);
    }
    // Green's progress 13 is Red's progress 26: the same ring cell.
    ExpectNear(BoardGridMap::Normalized(PlayerColor::Green, 13, 0),
               BoardGridMap::Normalized(PlayerColor::Red, 26, 3));
}

TEST(BoardGridMapTest, StepPathLengths) {
    struct Case {
        int from;
        int to;
        size_t points;
    };
    // A path leaves out the starting cell and includes the target: 10 to 13 gives 11, 12 and 13.
    // Going backwards or staying put gives an empty path.
    const Case cases[] = {{-1, 0, 1}, {10, 13, 3}, {50, 54, 4},
                          {5, -1, 0}, {12, 12, 0}, {-1, 3, 4}};
    const auto board = Board({0.5f, 0.5f}, {900, 900});
    for (const Case& c : cases) {
        EXPECT_EQ(BoardGridMap::BuildStepPath(board, PlayerColor::Red, c.from, c.to, 0).size(),
                  c.points)
            << c.from << " -> " << c.to;
    }
    const auto path = BoardGridMap::BuildStepPath(board, PlayerColor::Red, 50, 54, 0);
    for (int i = 0; i < 4; ++i) {
        ExpectNear(path[static_cast<size_t>(i)],
                   BoardGridMap::Anchored(board, PlayerColor::Red, 51 + i, 0));
    }
}

TEST(BoardGridMapTest, AnchoredIsTheOffsetFromThePivot) {
    const auto centred = Board({0.5f, 0.5f}, {750, 750});
    // Blue's 57 is cell (7, 8): (0.4333 - 0.5) * 750 = -50, below the centre.
    ExpectNear(BoardGridMap::Anchored(centred, PlayerColor::Blue, 57, 0), {0, -50});
    ExpectNear(BoardGridMap::Anchored(centred, PlayerColor::Red, 56, 0), {-100, 0});
    // Cell (7, 7) is the centre: reached by no pawn, so checked through the unit square.
    ExpectNear((Vec2{7.5f / 15, 1 - 7.5f / 15} - centred.Pivot()) * Vec2{750, 750}, {0, 0});

    const auto corner = Board({0, 0}, {150, 300});
    // With the pivot in the corner nothing is subtracted: 0.1 * 150 = 15 and 0.56667 * 300 = 170.
    ExpectNear(BoardGridMap::Anchored(corner, PlayerColor::Red, 0, 0), {15, 170});
}

}  // namespace
}  // namespace velmora::presentation
