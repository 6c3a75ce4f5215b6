/*
 * Exercises two static helpers of the bootstrap directly on a bare headless engine, without
 * running the start-up sequence. ShowBlockingOverlay is checked for covering the screen,
 * swallowing clicks, its layout and its update link. EnsureService is checked for reusing a live
 * service and for creating one that outlasts a scene change.
 */
#include <gtest/gtest.h>

#include "app/velmora_app_bootstrap.hpp"
#include "engine/headless/headless_app.hpp"
#include "engine/platform/platform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "settings/settings_service.hpp"

namespace velmora::bootstrap {
namespace {

class BootstrapOverlayTest : public ::testing::Test {
  protected:
    engine::HeadlessApp app{1080, 1920};
    // Refers into app, so it has to stay declared after it: members are initialised in declaration
    // order.
    engine::Engine& engine = app.GetEngine();

    engine::Node& Part(const char* path) {
        engine::Node* root = engine.FindNode(VelmoraAppBootstrap::OverlayName);
        EXPECT_NE(root, nullptr);
        engine::Node* node = root->Find(path);
        EXPECT_NE(node, nullptr) << path;
        return *node;
    }
};

TEST_F(BootstrapOverlayTest, CoversEverythingAndCapturesEveryTouch) {
    engine::Node& below = engine.CreateNode("Below");
    below.AddComponent<engine::Canvas>();
    engine::Node& button = engine.CreateNode("Button", &below);
    // Stretched over its canvas so that the click in the middle of the screen would hit it if the
    // overlay let the click through.
    button.Rect().Stretch();
    button.AddComponent<engine::Image>();
    int clicks = 0;
    button.AddComponent<engine::Button>().AddListener([&] { ++clicks; });

    VelmoraAppBootstrap::ShowBlockingOverlay("MAINTENANCE", "Back soon.", false, "");
    app.Frame();
    EXPECT_EQ(engine.FindNode(VelmoraAppBootstrap::OverlayName)
                  ->GetComponent<engine::Canvas>()
                  ->SortOrder(),
              10000);
    // The centre of the 1080 x 1920 screen.
    app.Input().ClickAt({540, 960});
    EXPECT_EQ(clicks, 0);
    // A pixel near the corner, away from the centred texts, shows the background colour. The
    // tolerance accepts blue from 0.035 to 0.055.
    const engine::Color pixel = app.PixelAt(20, 20);
    EXPECT_NEAR(pixel.b, 0.045f, 0.01f);
}

TEST_F(BootstrapOverlayTest, LaysOutTitleMessageAndUpdateButtonAtTheirAnchors) {
    VelmoraAppBootstrap::ShowBlockingOverlay("UPDATE REQUIRED", "A newer game version is required.",
                                             true, "https://example.com/get");
    struct Expected {
        const char* path;
        engine::Vec2 anchor;
        engine::Vec2 size;
    };
    const Expected parts[] = {
        {"Background/Title", {0.5f, 0.63f}, {900, 100}},
        {"Background/Message", {0.5f, 0.49f}, {860, 240}},
        {"Background/UpdateButton", {0.5f, 0.32f}, {520, 100}},
    };
    for (const Expected& e : parts) {
        engine::RectTransform& rect = Part(e.path).Rect();
        EXPECT_EQ(rect.AnchorMin().x, e.anchor.x) << e.path;
        EXPECT_EQ(rect.AnchorMax().y, e.anchor.y) << e.path;
        EXPECT_EQ(rect.SizeDelta().x, e.size.x) << e.path;
        EXPECT_EQ(rect.SizeDelta().y, e.size.y) << e.path;
    }
    auto* title = Part("Background/Title").GetComponent<engine::Text>();
    EXPECT_EQ(title->FontSize(), 48);
    EXPECT_EQ(title->Style(), engine::FontStyle::Bold);
    auto* label = Part("Background/UpdateButton/Label").GetComponent<engine::Text>();
    EXPECT_EQ(label->GetText(), "UPDATE");
    EXPECT_EQ(label->FontSize(), 30);

    app.Frame();
    app.Input().Click(Part("Background/UpdateButton"));
    ASSERT_EQ(engine.GetPlatform().OpenedUrls().size(), 1u);
    EXPECT_EQ(engine.GetPlatform().OpenedUrls()[0], "https://example.com/get");
}

TEST_F(BootstrapOverlayTest, EnsureServiceReusesALiveInstanceAndMakesSurvivingHosts) {
    engine::Node& own = engine.CreateNode("Placed By Hand");
    // Sits on a node with a different name, so the reuse below can only come from finding the
    // component. No second host may appear.
    auto& placed = own.AddComponent<settings::SettingsService>();
    EXPECT_EQ(&VelmoraAppBootstrap::EnsureService<settings::SettingsService>("[Velmora Settings]"),
              &placed);
    EXPECT_EQ(engine.FindNode("[Velmora Settings]"), nullptr);

    engine.Destroy(own);
    // The frame lets the destruction take effect, so that EnsureService no longer finds the placed
    // component.
    app.Frame();
    auto& made =
        VelmoraAppBootstrap::EnsureService<settings::SettingsService>("[Velmora Settings]");
    EXPECT_EQ(made.GetNode().Name(), "[Velmora Settings]");
    // An empty scene: whatever is found after loading it has been carried over. Comparing
    // addresses rules out a service that was created afresh.
    engine.RegisterScene("Other", [](engine::Engine&) {});
    engine.LoadScene("Other");
    app.Frame();
    EXPECT_EQ(engine.FindComponent<settings::SettingsService>(), &made);
}

}  // namespace
}  // namespace velmora::bootstrap
