#include "tests/match/color_vision.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "engine/scene/node.hpp"
#include "match/board_art.hpp"
#include "match/board_grid_map.hpp"
#include "tests/match/online_scene_fixture.hpp"

namespace velmora::presentation {
namespace {

using testing::Ciede2000;
using testing::Deficiency;
using testing::OnlineSceneFixture;
using testing::Simulate;
using testing::ToLab;

// CIEDE2000 against the published test pairs of Sharma, Wu and Dalal (2005), across the hue
// wrap, the rotation term and grey.
TEST(ColorDifferenceTest, Ciede2000GivesThePublishedDifferences) {
    struct Pair {
        testing::Lab first, second;
        double difference;
    };
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(Ciede2000(p.first, p.second), p.difference, 5e-4);
        EXPECT_NEAR(Ciede2000(p.second, p.first), p.difference, 5e-4);
    }
}

// The simulations leave greys alone (each matrix row sums to one) and make a red and a green
// of the same lightness nearly one colour for the red-green deficiencies, not for tritanopia.
TEST(ColorDifferenceTest, TheSimulationsKeepGreysAndMergeRedWithGreen) {
    const engine::Color red{0.75f, 0.45f, 0.20f, 1};
    const engine::Color green{0.55f, 0.52f, 0.18f, 1};
    for (Deficiency d :
         {Deficiency::Protanopia, Deficiency::Deuteranopia, Deficiency::Tritanopia}) {
        for (float grey : {0.0f, 0.4f, 1.0f}) {
            const engine::Color seen = Simulate(d, {grey, grey, grey, 1});
            EXPECT_NEAR(seen.r, grey, 2e-3) << testing::NameOf(d);
            EXPECT_NEAR(seen.g, grey, 2e-3) << testing::NameOf(d);
            EXPECT_NEAR(seen.b, grey, 2e-3) << testing::NameOf(d);
        }
    }
    const double normal = Ciede2000(ToLab(red), ToLab(green));
    const auto seen = [&](Deficiency d) {
        return Ciede2000(ToLab(Simulate(d, red)), ToLab(Simulate(d, green)));
    };
    EXPECT_LT(seen(Deficiency::Protanopia), normal / 2);
    EXPECT_LT(seen(Deficiency::Deuteranopia), normal / 2);
    EXPECT_GT(seen(Deficiency::Tritanopia), normal / 2);
}

struct Case {
    const char* name;
    engine::ScreenSize screen;
    bool colorBlind;
};

constexpr Case kCases[] = {
    {"Normal9x16", {1080, 1920}, false},
    {"Normal16x9", {1920, 1080}, false},
    {"ColorBlind9x16", {1080, 1920}, true},
    {"ColorBlind16x9", {1920, 1080}, true},
};

constexpr Deficiency kDeficiencies[] = {Deficiency::Protanopia, Deficiency::Deuteranopia,
                                        Deficiency::Tritanopia};
constexpr double kApart = 20;
// Two marks are one shape when they cover each other this much at their best overlap.
constexpr double kSameShape = 0.78;

// Grid corners (cells counted from the top left) of the yards: Red, Green, Yellow, Blue.
constexpr std::array<GridCell, 4> kYardCorner{{{0, 0}, {9, 0}, {9, 9}, {0, 9}}};

using Mask = std::set<std::pair<int, int>>;

// The share of two marks' pixels that both cover, with the marks' centres laid on each other
// (give or take a pixel).
double Overlap(const Mask& first, const Mask& second) {
    const auto centre = [](const Mask& mask) {
        double x = 0, y = 0;
        for (const auto& [px, py] : mask) x += px, y += py;
        const double n = static_cast<double>(std::max<size_t>(1, mask.size()));
        return std::pair{static_cast<int>(std::lround(x / n)),
                         static_cast<int>(std::lround(y / n))};
    };
    const auto [fx, fy] = centre(first);
    const auto [sx, sy] = centre(second);
    double best = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            size_t both = 0;
            for (const auto& [px, py] : second) {
                both += first.count({px - sx + fx + dx, py - sy + fy + dy});
            }
            const size_t either = first.size() + second.size() - both;
            best = std::max(best, static_cast<double>(both) / static_cast<double>(either));
        }
    }
    return best;
}

// A four-player match as the screen shows it: each colour has pawns in its yard, one on the
// ring and one in its home lane. The test samples the seat colours where the board and the
// pawns show them and reads each colour's mark off its home lane.
class ColorVisionTest : public ::testing::TestWithParam<Case> {
  protected:
    ColorVisionTest() {
        f.engine.SetDrawEnabled(true);
        networking::MatchSnapshot s;
        s.started = true;
        s.turnColor = 0;
        s.turnTicksRemaining = 75;
        s.players = {{OnlineSceneFixture::LocalUser, "me", 0},
                     {"u_green", "green", 1},
                     {"u_yellow", "yellow", 2},
                     {"u_blue", "blue", 3}};
        for (int color = 0; color < 4; ++color) {
            for (int index = 0; index < 4; ++index) {
                const int progress = index == 1 ? 2 : index == 2 ? 54 : -1;
                s.pawns.push_back({color, index, progress});
            }
        }
        f.realtime->SnapshotReceived.Raise(s);
        f.Settle();
        f.app.Frames(2);
        board = f.presenter->Views().boardRect->Rect().ScreenRect();
    }

    // A point of the board's grid (in cells from the top left) on the screen.
    engine::Color GridPixel(float x, float y) const {
        constexpr float cells = BoardGridMap::GridSize;
        return f.app.PixelAt(static_cast<int>(board.x + x / cells * board.width),
                             static_cast<int>(board.y + y / cells * board.height));
    }

    // Where each colour shows: the rim of its yard, a home lane cell beside its mark, the body
    // of its pawn on the ring beside its mark.
    std::array<engine::Color, 3> Samples(int color) const {
        const GridCell corner = kYardCorner[static_cast<size_t>(color)];
        const GridCell lane = BoardGridMap::Home[static_cast<size_t>(color)][0];
        return {GridPixel(float(corner.x) + 0.35f, float(corner.y) + 3),
                GridPixel(float(lane.x) + 0.12f, float(lane.y) + 0.12f), PawnBody(color)};
    }

    // The body of the colour's pawn on the ring, right of its mark. The piece is found by its
    // white rim on the row through its middle, as the picture may sit a pixel off its node.
    engine::Color PawnBody(int color) const {
        engine::Node* pawn =
            f.engine.FindNode("Pawn" + OfflineMatchController::Key(core::ColorFromInt(color), 1));
        const engine::RectF rect = pawn->Rect().ScreenRect();
        const float r = rect.width / 2;
        const int y = static_cast<int>(rect.y + r - 0.06f * r);
        const auto white = [&](int x) {
            const engine::Color c = f.app.PixelAt(x, y);
            return c.r == 1 && c.g == 1 && c.b == 1;
        };
        int left = static_cast<int>(rect.x) - 2;
        int right = static_cast<int>(rect.x + rect.width) + 2;
        while (left < right && !white(left)) ++left;
        while (right > left && !white(right)) --right;
        const float middle = static_cast<float>(left + right + 1) / 2;
        return f.app.PixelAt(static_cast<int>(std::lround(middle + 0.56f * r)), y);
    }

    // The pixels of a lane cell that are not the lane's colour: the colour's mark.
    Mask MarkIn(GridCell cell, engine::Color field) const {
        constexpr float cells = BoardGridMap::GridSize;
        const float side = board.width / cells;
        Mask mask;
        const int x0 = static_cast<int>(board.x + (float(cell.x) + 0.08f) * side);
        const int y0 = static_cast<int>(board.y + (float(cell.y) + 0.08f) * side);
        const int span = static_cast<int>(side * 0.84f);
        for (int y = y0; y < y0 + span; ++y) {
            for (int x = x0; x < x0 + span; ++x) {
                const engine::Color c = f.app.PixelAt(x, y);
                const float d = std::max(
                    {std::abs(c.r - field.r), std::abs(c.g - field.g), std::abs(c.b - field.b)});
                if (d > 0.15f) mask.insert({x - x0, y - y0});
            }
        }
        return mask;
    }

    // The frame as the deficiency shows it, for people to look at.
    void SaveSimulated(Deficiency d, const std::filesystem::path& file) const {
        const engine::ScreenSize screen = GetParam().screen;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, screen.width, screen.height, 32,
                                                              SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        for (int y = 0; y < screen.height; ++y) {
            auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < screen.width; ++x) {
                const engine::Color c = Simulate(d, f.app.PixelAt(x, y));
                row[x * 4 + 0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
                row[x * 4 + 1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
                row[x * 4 + 2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
                row[x * 4 + 3] = 255;
            }
        }
        EXPECT_EQ(IMG_SavePNG(surface, file.string().c_str()), 0) << file;
        SDL_FreeSurface(surface);
    }

    OnlineSceneFixture f{GetParam().screen, GetParam().colorBlind};
    engine::RectF board;
};

// Under protanopia, deuteranopia and tritanopia every two seats stay apart: by colour
// (CIEDE2000 of at least 20 wherever the board or the pawns show the two colours) or by their
// marks. The colour-blind palette keeps every pair apart by colour alone.
TEST_P(ColorVisionTest, EveryTwoSeatsStayApartUnderTheCommonDeficiencies) {
    const BoardView* view = f.presenter->Views().boardView;
    ASSERT_EQ(view->Style().colorBlind, GetParam().colorBlind);
    std::array<std::array<engine::Color, 3>, 4> shown;
    std::array<Mask, 4> marks;
    for (int c = 0; c < 4; ++c) {
        shown[static_cast<size_t>(c)] = Samples(c);
        const engine::Color seat = view->Style().Seat(core::ColorFromInt(c));
        for (const engine::Color& sample : shown[static_cast<size_t>(c)]) {
            EXPECT_NEAR(sample.r, seat.r, 2.5f / 255) << "colour " << c;
            EXPECT_NEAR(sample.g, seat.g, 2.5f / 255) << "colour " << c;
            EXPECT_NEAR(sample.b, seat.b, 2.5f / 255) << "colour " << c;
        }
        const auto& lane = BoardGridMap::Home[static_cast<size_t>(c)];
        marks[static_cast<size_t>(c)] = MarkIn(lane[0], shown[static_cast<size_t>(c)][1]);
        // The measure knows a mark as itself: the same colour's mark on another lane cell.
        EXPECT_GE(Overlap(marks[static_cast<size_t>(c)],
                          MarkIn(lane[4], shown[static_cast<size_t>(c)][1])),
                  kSameShape)
            << "colour " << c;
    }
    for (Deficiency d : kDeficiencies) {
        for (int i = 0; i < 4; ++i) {
            for (int j = i + 1; j < 4; ++j) {
                double closest = 1e9;
                for (size_t k = 0; k < 3; ++k) {
                    closest = std::min(
                        closest, Ciede2000(ToLab(Simulate(d, shown[static_cast<size_t>(i)][k])),
                                           ToLab(Simulate(d, shown[static_cast<size_t>(j)][k]))));
                }
                const double overlap =
                    Overlap(marks[static_cast<size_t>(i)], marks[static_cast<size_t>(j)]);
                const std::string pair = std::string(testing::NameOf(d)) + ", colours " +
                                         std::to_string(i) + " and " + std::to_string(j) +
                                         ": difference " + std::to_string(closest) +
                                         ", marks overlap " + std::to_string(overlap);
                EXPECT_TRUE(closest >= kApart || overlap < kSameShape) << pair;
                if (GetParam().colorBlind) {
                    EXPECT_GE(closest, kApart) << pair;
                }
                std::printf("%s\n", pair.c_str());
            }
        }
    }
}

// Pictures for people to look at: the match, and the match as each deficiency shows it.
TEST_P(ColorVisionTest, Screenshots) {
    const std::filesystem::path folder =
        std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "colour-vision";
    std::filesystem::create_directories(folder);
    const std::string name = std::string("match-") + GetParam().name;
    EXPECT_TRUE(f.engine.SaveScreenshot(folder / (name + ".png")));
    for (Deficiency d : kDeficiencies) {
        SaveSimulated(d, folder / (name + "-" + testing::NameOf(d) + ".png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ColorVisionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace velmora::presentation
