/*
 * Checks how SafeAreaFitter turns a safe area in screen pixels into anchors between 0 and 1. Two
 * tests call the static AnchorsFor with tables of rectangles, first against the whole screen and
 * then against the frame of a fitted canvas. The last puts the component on a node in a headless
 * app and follows it through a change of screen.
 */
#include "ui/safe_area_fitter.hpp"

#include <gtest/gtest.h>

#include "engine/headless/headless_app.hpp"
#include "engine/platform/platform.hpp"
#include "engine/ui/canvas.hpp"

namespace velmora::presentation {
namespace {

// The safe rectangle is x, y, width and height in pixels; min and max are the expected anchors.
struct FitCase {
    const char* name;
    engine::RectF safe;
    engine::ScreenSize screen;
    engine::Vec2 min;
    engine::Vec2 max;
};

// The platform reports the safe area with y down; the anchors count from the bottom.
TEST(SafeAreaFitterTest, AnchorsCoverTheSafeAreaAsFractionsOfTheScreen) {
    // With 96 pixels cut off the top of 1920, the upper anchor is 1 - 96 / 1920 = 0.95 and the
    // lower stays 0. A bar of 96 pixels at the bottom raises the lower anchor to 0.05 instead.
    const FitCase cases[] = {
        {"whole screen", {0, 0, 1080, 1920}, {1080, 1920}, {0, 0}, {1, 1}},
        {"notch at the top", {0, 96, 1080, 1824}, {1080, 1920}, {0, 0}, {1, 0.95f}},
        {"bar at the bottom", {0, 0, 1080, 1824}, {1080, 1920}, {0, 0.05f}, {1, 1}},
        {"landscape cut-outs",
         {80, 0, 1760, 1080},
         {1920, 1080},
         {80.0f / 1920, 0},
         {1840.0f / 1920, 1}},
    };
    for (const FitCase& c : cases) {
        engine::Vec2 min;
        engine::Vec2 max;
        SafeAreaFitter::AnchorsFor(c.safe, c.screen, min, max);
        EXPECT_NEAR(min.x, c.min.x, 1e-5) << c.name;
        EXPECT_NEAR(min.y, c.min.y, 1e-5) << c.name;
        EXPECT_NEAR(max.x, c.max.x, 1e-5) << c.name;
        EXPECT_NEAR(max.y, c.max.y, 1e-5) << c.name;
    }
}

// On a fitted canvas the fractions are of the reference frame's place on the screen; a cut-out
// in the band beside the frame does not narrow it.
TEST(SafeAreaFitterTest, AnchorsCountInsideTheFittedFrame) {
    // In the second case the notch takes 54 of 1080 pixels, so the upper anchor is 1 - 54 / 1080 =
    // 0.95. In the first, the 80 pixels lie in the side band and the anchors stay at 0 and 1.
    const FitCase cases[] = {
        {"band beside the frame", {80, 0, 1760, 1080}, {1920, 1080}, {0, 0}, {1, 1}},
        {"notch over the frame", {0, 54, 607, 1026}, {607, 1080}, {0, 0}, {1, 0.95f}},
    };
    for (const FitCase& c : cases) {
        engine::CanvasScaler scaler;
        scaler.SetScaleMode(engine::CanvasScaler::Mode::Fit);
        engine::Vec2 min;
        engine::Vec2 max;
        SafeAreaFitter::AnchorsFor(c.safe, scaler.FrameOnScreen(c.screen), min, max);
        EXPECT_NEAR(min.x, c.min.x, 1e-3) << c.name;
        EXPECT_NEAR(min.y, c.min.y, 1e-3) << c.name;
        EXPECT_NEAR(max.x, c.max.x, 1e-3) << c.name;
        EXPECT_NEAR(max.y, c.max.y, 1e-3) << c.name;
    }
}

TEST(SafeAreaFitterTest, FitsAtCreationAndRefitsOnTheFrameAfterARotation) {
    engine::HeadlessApp app(1080, 1920);
    engine::Engine& engine = app.GetEngine();
    engine::Platform& platform = engine.GetPlatform();
    // Set before the component exists, because the first expectations read the anchors without
    // running a frame.
    platform.SetSafeArea(engine::RectF{0, 96, 1080, 1824});

    engine::Node& canvas = engine.CreateNode("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::Node& area = engine.CreateNode("SafeArea", &canvas);
    // Offsets other than zero, so the check below proves that fitting clears them.
    area.Rect().SetOffsets({10, 10}, {-10, -10});
    area.AddComponent<SafeAreaFitter>();
    EXPECT_NEAR(area.Rect().AnchorMax().y, 0.95f, 1e-5);
    EXPECT_EQ(area.Rect().OffsetMin().x, 0);

    // Screen and safe area change together before the next frame, so the fitter never sees a new
    // screen with the old area.
    platform.SetScreenOverride(engine::ScreenSize{1920, 1080});
    platform.SetSafeArea(engine::RectF{80, 0, 1760, 1080});
    app.Frame();
    EXPECT_NEAR(area.Rect().AnchorMin().x, 80.0f / 1920, 1e-5);
    // The new area reaches the top edge, so the 0.95 of the portrait fit must be gone.
    EXPECT_NEAR(area.Rect().AnchorMax().y, 1.0f, 1e-5);
}

}  // namespace
}  // namespace velmora::presentation
