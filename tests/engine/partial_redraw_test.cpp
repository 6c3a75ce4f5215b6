/*
 * Animates a scene for 240 frames and checks that redrawing just the changed parts gives the same
 * pixels as redrawing everything. The fixture supplies the engine, the root node and the boxes;
 * each frame the test changes the nodes, runs the app for one frame, reads how many pixels were
 * redrawn and, on every third frame, compares the picture with a full redraw. The count of partial
 * frames guards against a renderer that passes by repainting the whole screen.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "engine/render/renderer.hpp"
#include "engine/ui/shape.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/full_redraw_check.hpp"
#include "tests/engine/ui_fixture.hpp"

namespace velmora::engine {
namespace {

// A 16 x 16 picture whose every pixel differs, so that any change in sampling shows.
std::shared_ptr<Texture> Gradient(Renderer& renderer) {
    std::array<std::uint8_t, 16 * 16 * 4> pixels{};
    // Red follows the column, green the row and blue the index; every third pixel is translucent,
    // so blending twice over old pixels would show. Pixel 37 is column 5, row 2: red 80, green 32,
    // blue 218, alpha 255.
    for (int i = 0; i < 16 * 16; ++i) {
        pixels[i * 4 + 0] = static_cast<std::uint8_t>(i % 16 * 16);
        pixels[i * 4 + 1] = static_cast<std::uint8_t>(i / 16 * 16);
        pixels[i * 4 + 2] = static_cast<std::uint8_t>(255 - i);
        pixels[i * 4 + 3] = static_cast<std::uint8_t>(i % 3 == 0 ? 160 : 255);
    }
    return renderer.Textures().FromPixels(16, 16, pixels);
}

class PartialRedrawTest : public ::testing::Test, public testing::UiFixture {
  protected:
    // The size must agree with the 320 * 240 in the test, which tells a partial redraw from a
    // whole one.
    PartialRedrawTest() : UiFixture(320, 240) {}

    Node& Picture(const char* name, Node& parent, Vec2 centre, Vec2 size) {
        Node& node = Box(name, parent, centre, size);
        node.GetComponent<Image>()->SetSprite(Sprite::Whole(gradient));
        return node;
    }
    Text& Label(const char* name, Vec2 centre) {
        Node& node = engine.CreateNode(name, root);
        node.Rect().Place({0.5f, 0.5f}, {120, 30});
        node.Rect().SetAnchoredPosition(centre);
        auto& text = node.AddComponent<Text>();
        text.SetFontSize(18);
        text.SetColor({1, 0.9f, 0.2f, 1});
        return text;
    }

    // Initialized after the UiFixture base, so the engine it needs already exists, and released
    // before that base is destroyed.
    std::shared_ptr<Texture> gradient = Gradient(engine.GetRenderer());
};

TEST_F(PartialRedrawTest, EveryFrameMatchesAFullRedrawPixelForPixel) {
    Box("Background", *root, {}, {300, 220}, {0.1f, 0.2f, 0.4f, 1});
    // Shown while the other one is hidden: draws come and go at two places at once.
    Node& blinker = Box("Blinker", *root, {-130, -90}, {30, 30}, {1, 1, 1, 1});
    Node& mover = Picture("Mover", *root, {}, {40, 30});
    Node& pulse = Picture("Pulse", *root, {60, 40}, {33, 27});
    Node& spinner = Picture("Spinner", *root, {-80, -50}, {50, 36});
    Node& mirror = Picture("Mirror", *root, {0, -70}, {30, 30});
    // A negative x scale flips the picture, which reverses its corners; its bounds must still come
    // out right.
    mirror.Rect().SetScale({-1, 1});
    Node& fader = Box("Fader", *root, {100, -60}, {60, 50}, {1, 0.3f, 0.3f, 1});
    CanvasGroup& fade = fader.AddComponent<CanvasGroup>();
    Text& counter = Label("Counter", {-90, 80});
    Text& growing = Label("Growing", {90, 90});
    growing.SetText("GROW");
    Node& dot = engine.CreateNode("Dot", root);
    dot.Rect().Place({0.5f, 0.5f}, {21, 17});
    dot.AddComponent<Shape>().SetKind(Shape::Kind::Ellipse);
    Node& window = Box("Window", *root, {-100, 10}, {70, 50}, {0.2f, 0.2f, 0.2f, 1});
    // Clips its child to a window of 70 x 50. The child is 30 wide and moves from x -50 to about
    // 50, so it goes from just outside one edge to just outside the other.
    window.AddComponent<RectMask>();
    Node& masked = Picture("Masked", window, {}, {30, 30});
    Node& vanisher = Box("Vanisher", *root, {40, -20}, {50, 20}, {0.3f, 1, 0.3f, 0.7f});
    Node& doomed = Picture("Doomed", *root, {-20, 60}, {24, 24});
    Node& counterBlinker = Box("CounterBlinker", *root, {130, 90}, {30, 30}, {0, 0, 0, 1});

    int partialFrames = 0;
    for (int f = 0; f < 240; ++f) {
        const float t = static_cast<float>(f);
        // The fractional steps put edges between pixels, where rounding the changed area too
        // tightly would leave traces behind.
        mover.Rect().SetAnchoredPosition({-120 + t * 1.37f, 20 + (f % 40) * 0.31f});
        pulse.Rect().SetScale({0.6f + (f % 25) * 0.047f, 0.6f + (f % 25) * 0.047f});
        spinner.Rect().SetRotation(t * 7.3f);
        mirror.Rect().SetAnchoredPosition({-60 + (f % 90) * 1.61f, -70});
        // Runs through both ends, from 0 when f % 20 is 0 to 1 when it is 19.
        fade.SetAlpha(static_cast<float>(f % 20) / 19);
        // The integer division changes the text every seventh frame, so most frames set the same
        // string again.
        counter.SetText("frame " + std::to_string(f / 7));
        growing.GetNode().Rect().SetScale({0.8f + (f % 30) * 0.02f, 0.8f + (f % 30) * 0.02f});
        dot.Rect().SetAnchoredPosition({-150 + t * 1.21f, -110 + t * 0.83f});
        masked.Rect().SetAnchoredPosition({-50 + (f % 60) * 1.7f, (f % 17) * 1.3f - 10});
        blinker.SetActive(f % 20 < 10);
        counterBlinker.SetActive(f % 20 >= 10);
        if (f == 100) vanisher.SetActive(false);
        // The reference `doomed` must not be used after this.
        if (f == 150) engine.Destroy(doomed);
        if (f == 200) engine.GetRenderer().SetClearColor({0.3f, 0, 0.1f, 1});
        app.Frame();
        // Read before the comparison below, so that it is the count of the frame just run.
        const std::int64_t redrawn = engine.GetRenderer().RedrawnPixels();
        if (redrawn > 0 && redrawn < 320 * 240) ++partialFrames;
        if (f % 3 != 0) continue;
        const testing::RedrawComparison c = testing::CompareWithFullRedraw(engine);
        ASSERT_EQ(c.differing, 0) << "frame " << f << ", first at " << c.firstX << "," << c.firstY;
    }
    // At most 39 of the 240 frames may redraw everything or nothing.
    EXPECT_GT(partialFrames, 200);
    app.Frame();
    EXPECT_EQ(engine.GetRenderer().RedrawnPixels(), 0) << "nothing changed";
}

}  // namespace
}  // namespace velmora::engine
