/*
 * Paints a 192 by 272 card back in one of four designs. Draw chooses the design from the style's
 * neon flag and motif number, and CardBackArt hands Draw out together with the motif names, whose
 * order has to match those choices. Each design starts with CardBase and then paints from back to
 * front, so the order of the Fill and Glow calls decides what stays visible. A shape is a function
 * from a point to a signed distance, negative inside.
 */
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace velmora::packart {
namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 272;
constexpr Vec kCentre{96, 136};
// Leaves 4 pixels clear on each side of the canvas: 96 - 92 across and 136 - 132 down.
constexpr Vec kHalf{92, 132};

// The field for patterns, x 20 to 172 and y 20 to 252. It starts further in than the trim of
// CardBase, so a pattern intersected with it never runs over the trim.
auto Inside() {
    return RoundBox(kCentre, {kHalf.x - 16, kHalf.y - 16}, 8);
}

Canvas CardBase(Color ground, Color trim) {
    Canvas canvas(kWidth, kHeight);
    canvas.Fill(RoundBox(kCentre, kHalf, 16), Solid(Scale(ground, 0.6f)));
    // Being 3 pixels smaller, this leaves the darker shape below showing as a rim. The factor
    // falls from about 1.09 at y 7 to 0.62 at y 265, so the card darkens downwards.
    canvas.Fill(RoundBox(kCentre, {kHalf.x - 3, kHalf.y - 3}, 14),
                [=](Vec p) { return Scale(ground, 1.1f - 0.0018f * p.y); });
    canvas.Fill(BoxBand(kCentre, {kHalf.x - 10, kHalf.y - 10}, 10, 3), Solid(trim));
    return canvas;
}

// A shield with a star on a ground of fine diagonal lines.
Canvas Crest(const Style& s) {
    const Color ground = s.Hsv(-0.1f, 0.8f, 0.6f);
    const Color metal = s.Hsv(0.05f, 0.6f, 0.95f);
    Canvas canvas = CardBase(ground, metal);
    // A point is on a line when x + y, modulo 18, is within 1 of 9. A sum of 45 leaves 9 and gives
    // -1, inside; a sum of 36 leaves 0 and gives 8, outside.
    canvas.Fill(
        Intersect(Inside(), [](Vec p) { return std::abs(std::fmod(p.x + p.y, 18.0f) - 9) - 1.0f; }),
        Solid({1, 1, 1, 0.08f}));
    // Y grows downwards, so the quarter turn of 1.5708 aims one tip of the star down to y 194,
    // forming the shield's point under the box.
    auto shield = Union(RoundBox({96, 120}, {38, 30}, 6), Star({96, 150}, 3, 44, 20, 1.5708f));
    canvas.Fill([&](Vec p) { return shield(p) - 4; }, Solid(Scale(ground, 0.45f)));
    canvas.Fill(shield, Solid(metal));
    canvas.Fill(Star({96, 128}, 5, 20, 8, -1.5708f), Solid(ground));
    return canvas;
}

// A lattice of metal threads around a medallion.
Canvas Lattice(const Style& s) {
    const Color ground = s.Hsv(0.6f, 0.7f, 0.38f);
    const Color metal = s.Hsv(0.04f, 0.5f, 0.92f);
    Canvas canvas = CardBase(ground, metal);
    canvas.Fill(Intersect(Inside(),
                          [](Vec p) {
                              // x - y can fall to -272, and fmod keeps the sign of its input,
                              // which would break the spacing. Adding 600, exactly 25 periods of
                              // 24, keeps the sums positive without moving the threads.
                              const float a = std::abs(std::fmod(p.x + p.y + 600, 24.0f) - 12);
                              const float b = std::abs(std::fmod(p.x - p.y + 600, 24.0f) - 12);
                              return std::min(a, b) - 0.9f;
                          }),
                Solid(WithAlpha(metal, 0.55f)));
    canvas.Fill(Circle(kCentre, 30), Solid(ground));
    canvas.Fill(Ring(kCentre, 30, 4), Solid(metal));
    canvas.Fill(Star(kCentre, 4, 20, 6), Solid(metal));
    return canvas;
}

// Glowing waves of two hues.
Canvas Waves(const Style& s) {
    Canvas canvas = CardBase({0.05f, 0.05f, 0.09f}, s.Hsv(0, 0.7f, 1));
    for (int i = 0; i < 5; ++i) {
        // The waves rest at y 70, 103, 136, 169 and 202, evenly about the card's middle. Each is
        // one radian ahead of the one above, which keeps neighbours more than 21 pixels apart.
        const float base = 70 + i * 33.0f;
        const Color color = s.Hsv(i % 2 ? 0.3f : 0, 0.75f, 1);
        auto wave = Intersect(Inside(), [=](Vec p) {
            return std::abs(p.y - base - 12 * std::sin(p.x * 0.06f + i)) - 1.5f;
        });
        canvas.Glow(wave, WithAlpha(color, 0.6f), 4);
        canvas.Fill(wave, Solid(Mix(color, {1, 1, 1}, 0.4f)));
    }
    return canvas;
}

// Traces of a circuit running to a glowing chip in the middle.
Canvas Circuit(const Style& s) {
    const Color light = s.Hsv(0, 0.75f, 1);
    Canvas canvas = CardBase({0.04f, 0.06f, 0.08f}, light);
    for (int i = 0; i < 9; ++i) {
        const float x = 28 + i * 17.0f;
        const float bend = 40 + Hash(i, 1, s.seed) * 50;
        // The inner ends are drawn in to 35 percent of their distance from the middle: x 28 ends
        // at 72.2. At y 112 they lie within the chip, which is painted after the loop and hides
        // them.
        const Vec top{x, 28}, knee{x, bend}, chip{96 + (x - 96) * 0.35f, 112};
        for (const float mirror : {0.0f, 1.0f}) {
            // Mirrors a point top to bottom for the second pass, so y 28 becomes 244 and y 112
            // becomes 160, still under the chip.
            auto flip = [&](Vec v) { return mirror > 0 ? Vec{v.x, kHeight - v.y} : v; };
            auto trace =
                Union(Segment(flip(top), flip(knee), 2), Segment(flip(knee), flip(chip), 2));
            canvas.Glow(trace, WithAlpha(light, 0.35f), 3);
            canvas.Fill(trace, Solid(Mix(light, {1, 1, 1}, 0.3f)));
            canvas.Fill(Circle(flip(top), 3.5f), Solid(light));
        }
    }
    auto chip = RoundBox(kCentre, {34, 30}, 5);
    canvas.Glow(chip, s.Hsv(0.3f, 0.7f, 1, 0.8f), 6);
    canvas.Fill(chip, Solid({0.06f, 0.07f, 0.1f}));
    canvas.Fill(BoxBand(kCentre, {34, 30}, 5, 2.5f), Solid(s.Hsv(0.3f, 0.5f, 1)));
    canvas.Fill(Star(kCentre, 4, 14, 5), Solid(s.Hsv(0.3f, 0.4f, 1)));
    return canvas;
}

Canvas Draw(const Style& s) {
    if (s.neon) return s.motif == 0 ? Waves(s) : Circuit(s);
    return s.motif == 0 ? Crest(s) : Lattice(s);
}

}  // namespace

KindArt CardBackArt() {
    return {"card", {{"royal", "lattice"}, {"wave", "circuit"}}, Draw};
}

}  // namespace velmora::packart
