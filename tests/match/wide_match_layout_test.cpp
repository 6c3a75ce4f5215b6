/*
 * Drives a live match scene through a table of window size, player count and locale, and checks
 * node rectangles and drawn pixels. For each row the fixture is built at that row's size, then
 * SetUp picks the locale, raises a match snapshot and runs a frame, so a test body starts from a
 * settled and drawn match. The bodies click buttons or raise events, run another frame before
 * measuring, and save a screenshot under the row's name. The rotation test at the end has no
 * parameters: it resizes one living scene and compares rectangles before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/localization/localization.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/node.hpp"
#include "tests/match/online_scene_fixture.hpp"

namespace velmora::presentation::testing {
namespace {

struct Case {
    const char* name;
    engine::ScreenSize screen;
    int players;
    const char* locale;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

constexpr Case kCases[] = {
    {"9x16_two_en", {1080, 1920}, 2, "en"},  {"9x16_four_ar", {1080, 1920}, 4, "ar"},
    {"16x9_two_en", {1920, 1080}, 2, "en"},  {"16x9_two_ar", {1920, 1080}, 2, "ar"},
    {"16x9_four_en", {1920, 1080}, 4, "en"}, {"16x9_four_ar", {1920, 1080}, 4, "ar"},
    {"21x9_two_en", {2520, 1080}, 2, "en"},  {"21x9_four_en", {2520, 1080}, 4, "en"},
    {"21x9_four_ar", {2520, 1080}, 4, "ar"},
};

// Four players replace the fixture's player list and add to its pawns. With another count the
// fixture's snapshot comes back unchanged, so a new count in the table needs a branch here first.
networking::MatchSnapshot SnapshotOf(int players) {
    networking::MatchSnapshot s = OnlineSceneFixture::Snapshot(0);
    if (players == 4) {
        s.players = {{OnlineSceneFixture::LocalUser, "me", 0},
                     {"u_b", "Bea", 1},
                     {"u_c", "Cem", 2},
                     {"u_d", "Dara", 3}};
        // The pawns are appended, not replaced: two colours times four indexes add eight to those
        // the fixture's snapshot already holds.
        for (int color : {1, 3}) {
            for (int index = 0; index < 4; ++index) s.pawns.push_back({color, index, -1});
        }
    }
    return s;
}

// The comparisons are strict, so rectangles that share only an edge do not overlap: with a at x 0
// and width 100, and b at x 100, the test 100 < 0 + 100 is false.
bool Overlap(engine::RectF a, engine::RectF b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The online match at every window shape, two and four players, left to right and right to
// left: the plates, the card and the buttons lie inside the window and off the board, and a
// dialog's dimming darkens every pixel of the window outside its box.
class WideMatchLayoutTest : public ::testing::TestWithParam<Case> {
  protected:
    // GetParam() can be used this early because GoogleTest sets the parameter before it constructs
    // the fixture.
    OnlineSceneFixture f{GetParam().screen};

    void SetUp() override {
        // The locale comes before the snapshot, so the match view is filled in under the language
        // being tested. Drawing is switched on before the frame because the pixel checks and
        // screenshots need a drawn image.
        f.engine.GetLocalization().SelectLocale(GetParam().locale);
        f.engine.SetDrawEnabled(true);
        f.realtime->SnapshotReceived.Raise(SnapshotOf(GetParam().players));
        f.Settle();
        f.app.Frame();
    }

    // The screen rectangle of a node named, or of a path below it ("ChatPanel/ChatBox").
    engine::RectF RectOf(const std::string& name) {
        // For "ChatPanel/ChatBox" the slash is at index 9, giving the node "ChatPanel" and the
        // path "ChatBox" below it. Without a slash the position is npos, and substr then takes the
        // whole name.
        const std::size_t slash = name.find('/');
        engine::Node* node = f.engine.FindNode(name.substr(0, slash));
        if (node && slash != std::string::npos) node = node->Find(name.substr(slash + 1));
        // The expectation does not stop the test: a missing node is recorded under its name, and
        // the caller goes on with an empty rectangle.
        EXPECT_NE(node, nullptr) << name;
        return node ? node->Rect().ScreenRect() : engine::RectF{};
    }

    // The row's name is part of the file name, as in match-16x9_two_en.png, so the rows do not
    // overwrite each other's pictures.
    void Shoot(const std::string& name) {
        const std::filesystem::path folder =
            std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "wide-match";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(f.engine.SaveScreenshot(folder / (name + "-" + GetParam().name + ".png")));
    }

    // Every pixel is the colour it had under a dimming of at least `alpha`, or darker.
    void ExpectDimmed(const std::vector<engine::Color>& before, engine::RectF spared, float alpha) {
        const engine::ScreenSize screen = GetParam().screen;
        int undimmed = 0;
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) {
                if (spared.Contains({static_cast<float>(x), static_cast<float>(y)})) continue;
                // This row-by-row index must match the order in which Pixels() stores colours: in
                // a window 1080 wide, pixel (3, 2) is entry 2 * 1080 + 3 = 2163.
                const engine::Color was = before[static_cast<std::size_t>(y * screen.width + x)];
                const engine::Color now = f.app.PixelAt(x, y);
                // The bound is the old brightest channel under a layer of opacity alpha whose own
                // channels reach at most 0.1. A white pixel under alpha 0.78 may keep 0.22 + 0.078
                // = 0.298, and under 0.7 it may keep 0.37.
                const float brightest =
                    std::max({was.r, was.g, was.b}) * (1 - alpha) + alpha * 0.1f;
                // Two steps of an 8-bit channel are allowed for rounding. Misses are counted so
                // that a bad layer gives one failure instead of one for each pixel.
                if (std::max({now.r, now.g, now.b}) > brightest + 2 / 255.0f) ++undimmed;
            }
        }
        EXPECT_EQ(undimmed, 0);
    }

    std::vector<engine::Color> Pixels() {
        const engine::ScreenSize screen = GetParam().screen;
        std::vector<engine::Color> pixels;
        pixels.reserve(static_cast<std::size_t>(screen.width * screen.height));
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) pixels.push_back(f.app.PixelAt(x, y));
        }
        return pixels;
    }
};

TEST_P(WideMatchLayoutTest, PlatesCardAndButtonsLieInsideTheWindowBesideTheBoard) {
    const engine::ScreenSize screen = GetParam().screen;
    const engine::RectF window{0, 0, static_cast<float>(screen.width),
                               static_cast<float>(screen.height)};
    const engine::RectF board = RectOf("BoardFrame");
    // Seats 0 and 2 are expected at both player counts. Seats 1 and 3 are looked up only with four
    // players, since SnapshotOf adds those colours only then.
    std::vector<const char*> blocks = {"Status",     "Seat0",         "Seat2",
                                       "CardHolder", "DrawButton",    "SurrenderButton",
                                       "ChatButton", "VoiceControls", "RulesButton"};
    if (GetParam().players == 4) {
        blocks.push_back("Seat1");
        blocks.push_back("Seat3");
    }
    for (const char* name : blocks) {
        const engine::RectF rect = RectOf(name);
        EXPECT_FALSE(Overlap(rect, board)) << name;
        // Half a pixel of slack absorbs fractional layout positions: an x of -0.4 passes and -0.6
        // fails.
        EXPECT_GE(rect.x, -0.5f) << name;
        EXPECT_GE(rect.y, -0.5f) << name;
        EXPECT_LE(rect.x + rect.width, window.width + 0.5f) << name;
        EXPECT_LE(rect.y + rect.height, window.height + 0.5f) << name;
    }
    // The board is checked apart from the blocks because it would overlap itself. Its top left
    // corner gets no slack here, unlike its right and bottom edges.
    EXPECT_TRUE(window.Contains(board.Min()));
    EXPECT_LE(board.x + board.width, window.width + 0.5f);
    EXPECT_LE(board.y + board.height, window.height + 0.5f);
    Shoot("match");
}

TEST_P(WideMatchLayoutTest, TheDialogsDimEveryPixelOfTheWindow) {
    // Both dialogs are compared with this one picture, so it has to be taken before the first
    // click.
    const std::vector<engine::Color> before = Pixels();
    f.app.Input().Click(*f.engine.FindNode("SurrenderButton"));
    f.app.Frame();
    ExpectDimmed(before, RectOf("SurrenderConfirm/Box"), 0.78f);
    Shoot("surrender");
    // The first dialog is cancelled before the chat opens, so that the chat is measured by its own
    // dimming and not by a layer left from the other dialog.
    f.app.Input().Click(*f.engine.FindNode("CancelButton"));
    f.app.Input().Click(*f.engine.FindNode("ChatButton"));
    f.app.Frame();
    ExpectDimmed(before, RectOf("ChatPanel/ChatBox"), 0.7f);
    Shoot("chat");
}

TEST_P(WideMatchLayoutTest, TheResultLiesInsideTheWindowOffTheBoard) {
    // The end of the match is raised directly on the realtime double, so the result panel appears
    // without a match being played.
    networking::MatchEndedMessage ended;
    ended.winnerColor = 2;
    f.realtime->MatchEnded.Raise(ended);
    f.app.Frame();
    const engine::ScreenSize screen = GetParam().screen;
    const engine::RectF result = RectOf("ResultPanel/Rim");
    EXPECT_FALSE(Overlap(result, RectOf("BoardFrame")));
    EXPECT_GE(result.x, -0.5f);
    EXPECT_GE(result.y, -0.5f);
    EXPECT_LE(result.x + result.width, static_cast<float>(screen.width) + 0.5f);
    EXPECT_LE(result.y + result.height, static_cast<float>(screen.height) + 0.5f);
    Shoot("result");
}

// A phone turned to landscape and back: every block is where it was built again.
TEST(WideMatchLayoutRotationTest, TurningBackToPortraitRestoresEveryBlock) {
    OnlineSceneFixture f;
    f.realtime->SnapshotReceived.Raise(SnapshotOf(4));
    f.Settle();
    const char* blocks[] = {"Status",          "Seat0",      "Seat1",        "Seat2",
                            "Seat3",           "BoardFrame", "CardHolder",   "DrawButton",
                            "SurrenderButton", "ChatButton", "VoiceControls"};
    // The frame lets the scene react to the current screen size, and the layout pass then brings
    // the rectangles up to date before they are read.
    auto rects = [&f, &blocks] {
        f.app.Frame();
        f.engine.UpdateLayout();
        std::vector<engine::RectF> all;
        for (const char* name : blocks) all.push_back(f.engine.FindNode(name)->Rect().ScreenRect());
        return all;
    };
    const std::vector<engine::RectF> portrait = rects();
    f.engine.GetPlatform().SetScreenOverride(engine::ScreenSize{1920, 1080});
    // Without this check the last comparison would also pass if the override had no effect at all.
    EXPECT_NE(rects(), portrait);
    // Clearing the override returns to the size the fixture started with. The rectangles are
    // compared exactly, so even a small drift from the two turns fails.
    f.engine.GetPlatform().SetScreenOverride(std::nullopt);
    EXPECT_EQ(rects(), portrait);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WideMatchLayoutTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, which limits what a row of the table may be
                             // called.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velmora::presentation::testing
