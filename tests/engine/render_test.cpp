#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/render/renderer.hpp"
#include "engine/render/text_shaping.hpp"
#include "engine/ui/shape.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui_fixture.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::engine {
namespace {

class RenderTest : public ::testing::Test, public testing::UiFixture {
  protected:
    RenderTest() : UiFixture(200, 100) {}

    // Allows 0.02 per channel, about five steps of 255, so half alpha passes whether it rounds to
    // 127 or 128. Alpha is not compared.
    void ExpectPixel(int x, int y, Color expected) {
        Color got = app.PixelAt(x, y);
        EXPECT_NEAR(got.r, expected.r, 0.02) << x << "," << y;
        EXPECT_NEAR(got.g, expected.g, 0.02) << x << "," << y;
        EXPECT_NEAR(got.b, expected.b, 0.02) << x << "," << y;
    }
};

constexpr Color red{1, 0, 0, 1};
constexpr Color blue{0, 0, 1, 1};
constexpr Color white{1, 1, 1, 1};

// The root's centre is pixel (100, 50). Faded sits 40 above it with height 10, so it spans rows
// 5..15, which is why row 7 is read.
TEST_F(RenderTest, ASmallSceneDrawsWhereItsLayoutSays) {
    Node& background = Box("Background", *root, {}, {});
    background.Rect().Stretch();
    background.GetComponent<Image>()->SetColor(blue);
    Box("Left", *root, {-50, 0}, {40, 40}, red);  // pixels 30..70 x 30..70
    Node& dot = engine.CreateNode("Dot", root);
    // The anchor is a fraction of the parent: 0.75 of 200 puts the centre at x 150 and the box at
    // 130..170 by 30..70. Pixel (132, 32) is about 25 from that centre, beyond the radius of 20.
    dot.Rect().Place({0.75f, 0.5f}, {40, 40});
    auto& shape = dot.AddComponent<Shape>();
    shape.SetKind(Shape::Kind::Ellipse);
    shape.SetColor(white);
    Node& faded = Box("Faded", *root, {0, 40}, {20, 10}, red);
    faded.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    app.Frame();

    ExpectPixel(50, 50, red);
    ExpectPixel(25, 50, blue);
    ExpectPixel(75, 50, blue);
    ExpectPixel(150, 50, white);              // centre of the ellipse
    ExpectPixel(132, 32, blue);               // inside its box, outside the ellipse
    ExpectPixel(100, 7, {0.5f, 0, 0.5f, 1});  // half red over blue

    Box("Hidden", *root, {50, 0}, {40, 40}, red).SetActive(false);
    app.Frame();
    ExpectPixel(150, 50, white);
}

// The cheap path (a body and four corner fans, opaque colours written without blending)
// draws a rounded rectangle with round corners, and leaves blending on for what follows.
TEST_F(RenderTest, ARoundedRectangleHasRoundCornersAndLeavesBlendingAsItWas) {
    Node& background = Box("Background", *root, {}, {});
    background.Rect().Stretch();
    background.GetComponent<Image>()->SetColor(blue);
    Node& card = engine.CreateNode("Card", root);
    card.Rect().Place({0.5f, 0.5f}, {120, 60});  // pixels 40..160 x 20..80
    auto& shape = card.AddComponent<Shape>();
    shape.SetKind(Shape::Kind::RoundedRectangle);
    // The top left arc has its centre at (60, 40). Pixel (50, 30) is about 13 away and inside,
    // (42, 22) about 25 away and outside, and x 61 is just past the point where the arc meets the
    // straight top edge.
    shape.SetCornerRadius(20);
    shape.SetColor(white);
    // Created after the opaque card; it would come out solid red if blending had been left off.
    Node& faded = Box("Faded", *root, {0, 40}, {20, 10}, red);
    faded.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    app.Frame();

    ExpectPixel(100, 50, white);              // the body
    ExpectPixel(41, 50, white);               // the middle of the left edge
    ExpectPixel(61, 21, white);               // the top edge, past the corner
    ExpectPixel(50, 30, white);               // inside the corner's arc
    ExpectPixel(42, 22, blue);                // outside it
    ExpectPixel(158, 78, blue);               // and outside the opposite one
    ExpectPixel(100, 7, {0.5f, 0, 0.5f, 1});  // half red over blue: blending is back on
}

TEST_F(RenderTest, NineSliceKeepsCornersAndStretchesTheCentre) {
    // A 3x3 picture: red corners, blue edges, a white centre; one-pixel borders.
    std::array<std::uint8_t, 36> pixels{};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            bool corner = x != 1 && y != 1;
            bool centre = x == 1 && y == 1;
            Color c = corner ? red : centre ? white : blue;
            std::uint8_t* p = &pixels[(y * 3 + x) * 4];
            p[0] = static_cast<std::uint8_t>(c.r * 255);
            p[1] = static_cast<std::uint8_t>(c.g * 255);
            p[2] = static_cast<std::uint8_t>(c.b * 255);
            p[3] = 255;
        }
    }
    auto texture = engine.GetRenderer().Textures().FromPixels(3, 3, pixels);
    ASSERT_NE(texture, nullptr);
    Node& panel = engine.CreateNode("Panel", root);
    panel.Rect().Place({0.5f, 0.5f}, {100, 60});  // pixels 50..150 x 20..80
    auto& image = panel.AddComponent<Image>();
    // The borders keep their one pixel, so red fills only the outermost pixel of each corner.
    // Stretched as a whole, the picture's last column would start near x 117 and its last row at y
    // 60, and (140, 70) would be red instead of white.
    image.SetSprite(Sprite::Whole(texture, {1, 1, 1, 1}));
    image.SetMode(Image::Mode::Sliced);
    app.Frame();
    ExpectPixel(50, 20, red);
    ExpectPixel(149, 79, red);
    ExpectPixel(100, 20, blue);
    ExpectPixel(50, 50, blue);
    ExpectPixel(100, 50, white);
    ExpectPixel(140, 70, white);
}

// The engine's text scale draws a label larger as far as its box has room: a short text
// grows in step, a long one grows only to its box's width, and one too long for its box
// even at its own size is drawn smaller, but not below MinFitShare of it.
TEST_F(RenderTest, TheTextScaleGrowsALabelAsFarAsItsBoxHasRoom) {
    struct Case {
        const char* text;
        float scale;
        float lowest;   // drawn height as a share of the height at scale 1, at least
        float highest;  // and at most
        bool fits;      // within its box's width
    };
    const Case cases[] = {
        {"AB", 1.25f, 1.15f, 1.35f, true},
        {"ABCDEFGHIJ", 1.25f, 1.0f, 1.22f, true},
        {"ABCDEFGHIJKLMN", 1.0f, 0.7f, 1.0f, true},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ", 1.25f, 0.65f, 0.75f, false},
    };
    Node& label = engine.CreateNode("Label", root);
    label.Rect().Place({0.5f, 0.5f}, {180, 60});
    auto& text = label.AddComponent<Text>();
    text.SetFontSize(24);
    text.SetHorizontalOverflow(HorizontalOverflow::Overflow);
    const auto drawn = [&](const char* shown, float scale) {
        engine.SetTextScale(scale);
        text.SetText(shown);
        app.Frame();
        return text.RenderedSize();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const float plain = drawn("AB", 1).y;
        const Vec2 size = drawn(c.text, c.scale);
        EXPECT_GE(size.y, plain * c.lowest);
        EXPECT_LE(size.y, plain * c.highest);
        EXPECT_EQ(size.x <= 181.0f, c.fits) << size.x;
    }
}

TEST_F(RenderTest, TextDrawsInsideItsRectangleInItsColour) {
    Node& label = engine.CreateNode("Label", root);
    label.Rect().Place({0.5f, 0.5f}, {180, 60});
    auto& text = label.AddComponent<Text>();
    text.SetText("● ○ • — → 8");
    text.SetFontSize(30);
    text.SetStyle(FontStyle::Bold);
    text.SetColor(red);
    text.SetAlignment(TextAnchor::MiddleCenter);
    app.Frame();
    ASSERT_GT(text.RenderedSize().x, 0);
    int reddish = 0;
    int outside = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            Color c = app.PixelAt(x, y);
            // The label's 180 by 60 rectangle around (100, 50). Scanning the whole screen catches
            // glyphs that spill past any side.
            bool inside = x >= 10 && x < 190 && y >= 20 && y < 80;
            if (c.r > 0.5f) (inside ? reddish : outside) += 1;
        }
    }
    EXPECT_GT(reddish, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, APictureDecodedFromMemoryDraws) {
    Box("Left", *root, {-50, 0}, {40, 40}, red);
    const velmora::testing::TempFolder folder("velmora-render-decode");
    const auto file = folder / "frame.png";
    engine.RequestScreenshot(file);
    app.Frame();
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first argument keep this a variable; without them the line
    // would declare a function.
    std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    auto texture = engine.GetRenderer().Textures().FromEncoded(png);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 200);
    // Only the start of a PNG signature with no picture after it, so decoding must give null.
    const std::uint8_t garbage[] = {0x89, 'P', 'N', 'G'};
    EXPECT_EQ(engine.GetRenderer().Textures().FromEncoded(garbage), nullptr);
}

TEST_F(RenderTest, AScreenshotIsAPngOfTheDrawnFrame) {
    Box("Left", *root, {-50, 0}, {40, 40}, red);
    const velmora::testing::TempFolder folder("velmora-render-test");
    const auto file = folder / "frame.png";
    engine.RequestScreenshot(file);
    app.Frame();
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 200);
    EXPECT_EQ(loaded->h, 100);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Rows are pitch bytes apart, which can be more than width * 4. RGBA32 stores red first and
    // blue third on every platform. Row 50 crosses the red box at column 50 and misses it at
    // column 10.
    auto* row = static_cast<std::uint8_t*>(rgba->pixels) + 50 * rgba->pitch;
    EXPECT_EQ(row[50 * 4 + 0], 255);
    EXPECT_EQ(row[50 * 4 + 2], 0);
    EXPECT_EQ(row[10 * 4 + 0], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
}

}  // namespace
}  // namespace velmora::engine

namespace velmora::engine {
namespace {

// The first letter with a direction sets that of the whole line. In the fourth case it is right to
// left, so ROOM, typed last, is the leftmost run. Text inside a run keeps its typed order. Spaces
// between runs go with the line's direction, while the one between two Arabic words stays in their
// run.
TEST(TextShapingTest, MixedLinesSplitIntoDirectionalRunsInVisualOrder) {
    struct Case {
        const char* line;
        std::vector<DirectionalRun> runs;
    };
    const Case cases[] = {
        {"YOUR TURN", {{"YOUR TURN", false}}},
        {"مرحبا", {{"مرحبا", true}}},
        {"ROOM مرحبا", {{"ROOM ", false}, {"مرحبا", true}}},
        {"مرحبا ROOM", {{"ROOM", false}, {"مرحبا ", true}}},
        {"A مرحبا بكم B", {{"A ", false}, {"مرحبا بكم", true}, {" B", false}}},
    };
    for (const auto& c : cases) {
        auto runs = VisualRuns(c.line);
        ASSERT_EQ(runs.size(), c.runs.size()) << c.line;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << c.line << " run " << i;
            EXPECT_EQ(runs[i].rightToLeft, c.runs[i].rightToLeft) << c.line << " run " << i;
        }
    }
    EXPECT_TRUE(HasRightToLeft("x مرحبا"));
    EXPECT_FALSE(HasRightToLeft("● ○ • — →"));
}

}  // namespace
}  // namespace velmora::engine
