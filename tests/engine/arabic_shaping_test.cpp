/*
 * Checks Arabic shaping by comparing pixels. A phrase is drawn on a black screen, read back as a
 * grey picture and laid against a stored reference, first by the size of the ink box and then by
 * the share of ink that finds no partner. The same phrase with its letters forced apart takes the
 * same path and has to score much worse, which shows that the measure can tell joined letters from
 * unjoined ones.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/renderer.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui_fixture.hpp"

namespace velmora::engine {
namespace {

// A grey picture: white ink on black.
struct Grey {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> levels;
    // Reads outside the picture count as black, so Mismatch can shift one picture over the other
    // and probe past its edges.
    int At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return levels[static_cast<std::size_t>(y * width + x)];
    }
};

struct InkBox {
    int left, top, right, bottom;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

constexpr int kInk = 128;

InkBox BoxOf(const Grey& picture) {
    // Starts inside out so that the first ink pixel sets all four sides. Without ink it stays that
    // way, and Width() is then negative.
    InkBox box{picture.width, picture.height, -1, -1};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) < kInk) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                   std::max(box.bottom, y)};
        }
    }
    return box;
}

Grey Load(const std::string& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    Grey picture{rgba->w, rgba->h, {}};
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch because a surface may pad them. RGBA32 puts red in the first
        // byte of a pixel, and red alone serves as the grey level.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) picture.levels.push_back(row[x * 4]);
    }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    return picture;
}

// The share of ink pixels of either picture with no ink of the other one within a pixel,
// the two laid over each other by the centres of their ink.
double Mismatch(const Grey& a, const Grey& b) {
    const InkBox boxA = BoxOf(a);
    const InkBox boxB = BoxOf(b);
    // Boxes spanning columns 10 to 19 and 14 to 23 give (37 - 29) / 2 = 4. An odd difference loses
    // half a pixel, which the one-pixel search below absorbs.
    const int dx = (boxB.left + boxB.right - boxA.left - boxA.right) / 2;
    const int dy = (boxB.top + boxB.bottom - boxA.top - boxA.bottom) / 2;
    auto missing = [](const Grey& from, const Grey& in, int ox, int oy, int& ink) {
        int misses = 0;
        for (int y = 0; y < from.height; ++y) {
            for (int x = 0; x < from.width; ++x) {
                if (from.At(x, y) < kInk) continue;
                ++ink;
                // A partner needs only half the ink level, 64 instead of 128, so a slightly
                // fainter edge pixel is not a miss.
                bool near = false;
                for (int j = -1; j <= 1 && !near; ++j) {
                    for (int i = -1; i <= 1 && !near; ++i)
                        near = in.At(x + ox + i, y + oy + j) >= kInk / 2;
                }
                misses += near ? 0 : 1;
            }
        }
        return misses;
    };
    int ink = 0;
    int misses = missing(a, b, dx, dy, ink) + missing(b, a, -dx, -dy, ink);
    // Two blank pictures count as a full mismatch, so a phrase that was not drawn cannot pass.
    return ink == 0 ? 1.0 : static_cast<double>(misses) / ink;
}

class ArabicShapingTest : public ::testing::Test, public testing::UiFixture {
  protected:
    ArabicShapingTest() : UiFixture(480, 140) {}

    Grey Rendered(const std::string& phrase) {
        engine.GetRenderer().SetClearColor({0, 0, 0, 1});
        Node& node = engine.CreateNode("Phrase", root);
        node.Rect().Place({0.5f, 0.5f}, {460, 120});
        Text& text = node.AddComponent<Text>();
        text.SetText(phrase);
        text.SetFontSize(48);
        text.SetAlignment(TextAnchor::MiddleCenter);
        text.SetHorizontalOverflow(HorizontalOverflow::Overflow);
        app.Frame();
        Grey picture{480, 140, {}};
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x)
                picture.levels.push_back(static_cast<std::uint8_t>(app.PixelAt(x, y).r * 255));
        }
        // Without this the next call would draw its phrase over this one.
        engine.Destroy(node);
        return picture;
    }
};

// The reference was drawn by HarfBuzz's own renderer from the same font and size
// (tests/engine/data/README.md). The same letters kept apart by zero-width non-joiners
// show what unjoined Arabic would look like: the comparison must tell them apart.
TEST_F(ArabicShapingTest, AnArabicPhraseMatchesTheIndependentlyShapedReference) {
    const Grey reference = Load(VELMORA_TEST_DATA_DIR "/arabic_phrase_48.png");
    ASSERT_GT(reference.width, 0);
    const std::string phrase = "لا تستسلم يا بطل";
    std::string unjoined;
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        unjoined.push_back(phrase[i]);
        // A letter ends where the next byte is not a UTF-8 continuation byte (binary 10xxxxxx).
        // For the bytes D9 84 D8 A7 the first end is at 84, because D8 starts a new letter.
        bool letterEnds = i + 1 == phrase.size() || (phrase[i + 1] & 0xC0) != 0x80;
        if (letterEnds && phrase[i] != ' ' && i + 1 < phrase.size() && phrase[i + 1] != ' ')
            unjoined += "\u200C";
    }

    const Grey shaped = Rendered(phrase);
    const InkBox shapedBox = BoxOf(shaped);
    const InkBox referenceBox = BoxOf(reference);
    EXPECT_NEAR(shapedBox.Width(), referenceBox.Width(), 3);
    EXPECT_NEAR(shapedBox.Height(), referenceBox.Height(), 3);
    EXPECT_LT(Mismatch(shaped, reference), 0.03);
    EXPECT_GT(Mismatch(Rendered(unjoined), reference), 0.15);
}

}  // namespace
}  // namespace velmora::engine
