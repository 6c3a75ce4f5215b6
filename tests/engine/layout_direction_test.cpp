/*
 * Tests what switching the engine to right-to-left does to a screen. The layout test records
 * rectangles in left-to-right, switches, updates the layout and compares them with mirrored or
 * unchanged ones, then switches back. The text test finds the side of a label by looking for
 * bright pixels. In both, the values set on the nodes must stay as written, because mirroring is
 * applied only to the result.
 */
#include <gtest/gtest.h>

#include "engine/render/renderer.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui_fixture.hpp"

namespace velmora::engine {
namespace {

// The name is added to each message because the checks run in loops, where the line alone would
// not tell which node failed.
void ExpectRect(const RectF& got, const RectF& expected, const char* name) {
    EXPECT_NEAR(got.x, expected.x, 1e-3) << name;
    EXPECT_NEAR(got.y, expected.y, 1e-3) << name;
    EXPECT_NEAR(got.width, expected.width, 1e-3) << name;
    EXPECT_NEAR(got.height, expected.height, 1e-3) << name;
}

// A panel pinned to the left edge holding a corner button and a stretched row; a board that
// keeps its geometry, with a cell in its lower-left corner; a plate that keeps its place,
// with its picture at its left end.
TEST(LayoutDirectionTest, RightToLeftMirrorsTheLayoutExceptWhatKeepsLeftToRight) {
    testing::UiFixture screen(1080, 1920);
    Engine& engine = screen.engine;
    Node& panel = engine.CreateNode("Panel", screen.root);
    panel.Rect().SetAnchors({0, 0.5f}, {0, 0.5f});
    panel.Rect().SetPivot({0, 0.5f});
    panel.Rect().SetSizeDelta({400, 600});
    panel.Rect().SetAnchoredPosition({40, 100});
    Node& button = engine.CreateNode("Button", &panel);
    button.Rect().SetAnchors({1, 0}, {1, 0});
    button.Rect().SetPivot({1, 0});
    button.Rect().SetSizeDelta({120, 60});
    button.Rect().SetAnchoredPosition({-20, 20});
    Node& row = engine.CreateNode("Row", &panel);
    row.Rect().SetAnchors({0, 1}, {1, 1});
    row.Rect().SetPivot({0.5f, 1});
    row.Rect().SetOffsets({30, -80}, {-10, 0});
    Node& board = engine.CreateNode("Board", screen.root);
    board.Rect().Place({0.3f, 0.2f}, {300, 300});
    board.SetMirroring(LayoutMirroring::KeepLeftToRight);
    Node& cell = engine.CreateNode("Cell", &board);
    cell.Rect().SetAnchors({0, 0}, {0, 0});
    cell.Rect().SetPivot({0, 0});
    cell.Rect().SetSizeDelta({50, 50});
    cell.Rect().SetAnchoredPosition({10, 10});

    Node& plate = screen.Box("Plate", *screen.root, {-300, 700}, {400, 160});
    // KeepPlace holds only the plate itself in position; its children are still mirrored within
    // it. KeepLeftToRight on the board also holds its cell.
    plate.SetMirroring(LayoutMirroring::KeepPlace);
    Node& picture = screen.Box("Picture", plate, {-150, 0}, {80, 80});

    Node* mirroredNodes[] = {&panel, &button, &row};
    Node* keptNodes[] = {&board, &cell, &plate};
    engine.UpdateLayout();
    // Indices 0 to 2 are the mirrored nodes and 3 to 5 the kept ones, in the order of the two
    // arrays. The loops below rely on this.
    std::vector<RectF> leftToRight;
    for (Node* node : mirroredNodes) leftToRight.push_back(node->Rect().ScreenRect());
    for (Node* node : keptNodes) leftToRight.push_back(node->Rect().ScreenRect());
    const RectF pictureLeftToRight = picture.Rect().ScreenRect();
    // The panel spans 40 to 440, so the button ends at 420 and starts at 300. Layout y grows
    // upwards and screen y downwards: the panel's centre is at 960 - 100 = 860, its bottom at
    // 1160, and the button's top at 1160 - 20 - 60 = 1080.
    ExpectRect(leftToRight[1], {300, 1920 / 2.0f - 100 + 300 - 80, 120, 60}, "button, LTR");

    engine.SetLayoutDirection(LayoutDirection::RightToLeft);
    engine.UpdateLayout();
    for (std::size_t i = 0; i < 3; ++i) {
        // Mirroring on the 1080 wide screen keeps size and height: the button at 300 moves to 1080
        // - 300 - 120 = 660.
        const RectF was = leftToRight[i];
        ExpectRect(mirroredNodes[i]->Rect().ScreenRect(),
                   {1080 - was.x - was.width, was.y, was.width, was.height},
                   mirroredNodes[i]->Name().c_str());
        EXPECT_TRUE(mirroredNodes[i]->Rect().LayoutMirrored());
    }
    for (std::size_t i = 0; i < 3; ++i) {
        ExpectRect(keptNodes[i]->Rect().ScreenRect(), leftToRight[3 + i],
                   keptNodes[i]->Name().c_str());
        EXPECT_FALSE(keptNodes[i]->Rect().LayoutMirrored());
    }
    // 10 units from the plate's left edge (at 40) before, from its right edge (at 440) now.
    ExpectRect(pictureLeftToRight, {50, 960 - 700 - 40, 80, 80}, "picture, LTR");
    // Mirrored within the plate, which spans 40 to 440: 40 + 440 - 50 - 80 = 350.
    ExpectRect(picture.Rect().ScreenRect(), {350, 960 - 700 - 40, 80, 80}, "picture, RTL");
    // The stored values are what the screen wrote.
    EXPECT_EQ(button.Rect().AnchorMin(), (Vec2{1, 0}));
    EXPECT_EQ(button.Rect().Pivot(), (Vec2{1, 0}));
    EXPECT_EQ(button.Rect().AnchoredPosition(), (Vec2{-20, 20}));

    engine.SetLayoutDirection(LayoutDirection::LeftToRight);
    engine.UpdateLayout();
    // Going back must restore the first rectangle, so mirroring leaves nothing behind.
    ExpectRect(button.Rect().ScreenRect(), leftToRight[1], "button, back to LTR");
}

// Where a left-aligned label's ink lies: in its left or right third.
struct InkSides {
    bool left = false;
    bool right = false;
};

TEST(LayoutDirectionTest, TextAlignmentSwapsSidesAtOnceWhenTheDirectionChanges) {
    testing::UiFixture screen(200, 100);
    screen.engine.GetRenderer().SetClearColor({0, 0, 0, 1});
    Node& node = screen.engine.CreateNode("Label", screen.root);
    node.Rect().Place({0.5f, 0.5f}, {180, 40});
    Text& label = node.AddComponent<Text>();
    label.SetText("WWW");
    label.SetFontSize(20);
    label.SetAlignment(TextAnchor::MiddleLeft);
    auto sides = [&] {
        InkSides ink;
        // Covers the label's rectangle, 180 by 40 in the middle of a 200 by 100 screen. Each third
        // is 60 pixels wide, so the left one ends at 70 and the right one starts at 130; ink
        // between them is ignored.
        for (int x = 10; x < 190; ++x) {
            for (int y = 30; y < 70; ++y) {
                if (screen.app.PixelAt(x, y).r < 0.5f) continue;
                if (x < 70) ink.left = true;
                if (x >= 130) ink.right = true;
            }
        }
        return ink;
    };
    screen.app.Frame();
    InkSides leftToRight = sides();
    EXPECT_TRUE(leftToRight.left);
    EXPECT_FALSE(leftToRight.right);
    screen.engine.SetLayoutDirection(LayoutDirection::RightToLeft);
    // One frame has to be enough for the label to change sides, although its text and alignment
    // were not set again.
    screen.app.Frame();
    InkSides rightToLeft = sides();
    EXPECT_FALSE(rightToLeft.left);
    EXPECT_TRUE(rightToLeft.right);
    EXPECT_EQ(label.Alignment(), TextAnchor::MiddleLeft);
}

}  // namespace
}  // namespace velmora::engine
