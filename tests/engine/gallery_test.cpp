/*
 * Builds the gallery scene in a headless app and checks it from outside: by pixels, by the status
 * text after clicks, and by saving a screenshot.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/gallery/gallery_scene.hpp"
#include "engine/headless/headless_app.hpp"
#include "engine/ui/text.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::engine {
namespace {

TEST(GalleryTest, ShowsEveryWidgetAndItsButtonAnswers) {
    HeadlessApp app(540, 960);
    gallery::BuildGalleryScene(app.GetEngine());
    app.Frames(3);

    Node* press = app.GetEngine().FindNode("Press");
    ASSERT_NE(press, nullptr);
    RectF button = press->Rect().ScreenRect();
    // Sampled 4 pixels in from the left edge, at mid height, to hit the button's fill and stay
    // clear of its centre.
    Color gold = app.PixelAt(static_cast<int>(button.x) + 4, static_cast<int>(button.Center().y));
    EXPECT_GT(gold.r, 0.6f);
    EXPECT_LT(gold.b, 0.4f);
    Color background = app.PixelAt(2, 2);
    EXPECT_LT(background.r + background.g + background.b, 0.2f);

    app.Input().Click(*press);
    app.Frame();
    auto* status = app.GetEngine().FindNode("Status")->GetComponent<Text>();
    EXPECT_EQ(status->GetText(), "Presses: 1");
    // A click on the disabled button must leave the count at 1.
    app.Input().Click(*app.GetEngine().FindNode("Disabled"));
    EXPECT_EQ(status->GetText(), "Presses: 1");

    const velmora::testing::TempFolder folder("velmora-gallery-test");
    const auto file = folder / "gallery.png";
    EXPECT_TRUE(app.GetEngine().SaveScreenshot(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

}  // namespace
}  // namespace velmora::engine
