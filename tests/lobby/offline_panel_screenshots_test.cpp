/*
 * Builds the lobby in a headless engine for each window size and locale, opens the offline choices
 * with a click and checks that each start button lies inside the window. The layout is brought up
 * to date before the rectangles are read, and a picture is saved after the checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/headless/headless_app.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/localization/localization.hpp"
#include "engine/scene/node.hpp"
#include "lobby/lobby_scene.hpp"
#include "tests/support/temp_path.hpp"
#include "ui/scene_names.hpp"

namespace velmora::lobby {
namespace {

struct ShotCase {
    const char* name;
    int width;
    int height;
    const char* locale;
};

// gtest finds this overload through the type's namespace and prints the name in its messages
// instead of raw bytes.
void PrintTo(const ShotCase& c, std::ostream* os) {
    *os << c.name;
}

const ShotCase kShots[] = {
    {"en_9x16", 1080, 1920, "en"},
    {"ar_9x16", 1080, 1920, "ar"},
    {"en_16x9", 1920, 1080, "en"},
    {"ar_16x9", 1920, 1080, "ar"},
};

// The lobby's local starts: the five bot strengths, two players on one device and practice,
// each inside the window (the pictures are for people to look at).
class OfflinePanelScreenshotsTest : public ::testing::TestWithParam<ShotCase> {};

TEST_P(OfflinePanelScreenshotsTest, EveryLocalStartIsInsideTheWindow) {
    const ShotCase& c = GetParam();
    // Declared before the app, so the folder object outlives the engine that keeps its data there.
    velmora::testing::TempFolder store{"velmora-offline-panel-test"};
    engine::EngineOptions options;
    options.dataFolder = store.Path();
    engine::HeadlessApp app{c.width, c.height, options};
    engine::Engine& engine = app.GetEngine();
    // The locale is chosen before the scene loads, so the lobby is built in the language under
    // test.
    engine.GetLocalization().SelectLocale(c.locale);
    engine.RegisterScene(scenes::kLobbySceneName, BuildLobbyScene);
    engine.LoadScene(scenes::kLobbySceneName);
    app.Frames(2);
    app.Input().Click(*engine.FindNode("PlayOffline"));
    app.Frames(2);
    engine.UpdateLayout();
    for (const char* name : {"Easy", "Normal", "Hard", "Expert", "Master", "Local", "Practice"}) {
        engine::Node* node = engine.FindNode(name);
        ASSERT_NE(node, nullptr) << name;
        const engine::RectF rect = node->Rect().ScreenRect();
        // Half a pixel of slack allows for rounding: at width 1080 a left edge of -0.5 and a right
        // edge of 1080.5 still pass.
        EXPECT_GE(rect.x, -0.5f) << name;
        EXPECT_GE(rect.y, -0.5f) << name;
        EXPECT_LE(rect.x + rect.width, static_cast<float>(c.width) + 0.5f) << name;
        EXPECT_LE(rect.y + rect.height, static_cast<float>(c.height) + 0.5f) << name;
    }
    const std::filesystem::path folder = std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "shapes";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / ("lobby-offline-" + std::string(c.name) + ".png");
    // Without this, a failed save would leave an older picture that looks like the result of this
    // run.
    std::filesystem::remove(file);
    EXPECT_TRUE(engine.SaveScreenshot(file));
}

INSTANTIATE_TEST_SUITE_P(Shapes, OfflinePanelScreenshotsTest, ::testing::ValuesIn(kShots),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::lobby
