/*
 * Draws each board skin of the catalogue under the same match and saves a picture for every window
 * and language. The match comes from a snapshot raised by hand on the realtime service. After that
 * the scene stays as it is and just the board's ground is exchanged, so the pictures of one look
 * differ by skin. A missing or unreadable skin image fails the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "engine/localization/localization.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/node.hpp"
#include "match/board_art.hpp"
#include "match/cosmetic_skin_controller.hpp"
#include "tests/match/online_scene_fixture.hpp"

namespace velmora::presentation::testing {
namespace {

struct Look {
    const char* name;
    engine::ScreenSize screen;
    const char* locale;
};

// Lets GoogleTest name the look in its messages instead of printing raw bytes.
void PrintTo(const Look& look, std::ostream* out) {
    *out << look.name;
}

constexpr Look kLooks[] = {{"9x16_en", {1080, 1920}, "en"},
                           {"9x16_ar", {1080, 1920}, "ar"},
                           {"16x9_en", {1920, 1080}, "en"},
                           {"16x9_ar", {1920, 1080}, "ar"}};

// Pictures for people to look at: every shipped board skin under a running match, in a tall
// and a wide window, left to right and right to left.
class BoardSkinScreenshotsTest : public ::testing::TestWithParam<Look> {};

TEST_P(BoardSkinScreenshotsTest, EveryShippedBoardInAMatch) {
    OnlineSceneFixture f{GetParam().screen};
    f.engine.GetLocalization().SelectLocale(GetParam().locale);
    // Switched on before the snapshot arrives, as the pictures need frames that are really drawn.
    f.engine.SetDrawEnabled(true);
    f.realtime->SnapshotReceived.Raise(OnlineSceneFixture::Snapshot(0));
    f.Settle();
    auto* skins = f.engine.FindComponent<CosmeticSkinController>();
    ASSERT_NE(skins, nullptr);
    BoardView& board = *skins->boardImage->GetComponent<BoardView>();
    std::ifstream file(VELMORA_CATALOG_FILE);
    const nlohmann::json catalog = nlohmann::json::parse(file);
    const std::filesystem::path folder =
        std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "board-skins";
    std::filesystem::create_directories(folder);
    int boards = 0;
    for (const auto& item : catalog.at("items")) {
        // Other kinds of item are passed over, and so are boards without a picture of their own.
        // An item without a type throws and fails the test.
        if (item.at("type").get<std::string>() != "board" || !item.contains("assetKey")) continue;
        // A skin's picture lies under packs, in the folder named by its content label.
        const std::filesystem::path art = std::filesystem::path(VELMORA_ASSETS_DIR) / "packs" /
                                          item.at("contentLabel").get<std::string>() /
                                          item.at("assetKey").get<std::string>();
        auto picture = f.engine.GetRenderer().Textures().Load(art);
        ASSERT_NE(picture, nullptr) << art;
        board.SetGround(picture);
        // The new ground has to be drawn once before saving, or the picture would still show the
        // previous skin.
        f.app.Frame();
        const std::string id = item.at("id");
        EXPECT_TRUE(f.engine.SaveScreenshot(folder / (id + "-" + GetParam().name + ".png")));
        ++boards;
    }
    // Guards against passing with nothing drawn, for example when the catalogue's item types
    // change.
    EXPECT_GE(boards, 2);
}

INSTANTIATE_TEST_SUITE_P(Looks, BoardSkinScreenshotsTest, ::testing::ValuesIn(kLooks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::presentation::testing
