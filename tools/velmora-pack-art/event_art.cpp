/*
 * Paints 640 by 192 event banners: two scenes for plain styles and two for neon ones, chosen in
 * Draw. Each scene fills the rounded Banner shape first and then adds its layers from back to
 * front, passing those that could cross the edge through InBanner. Scattered details take their
 * places from Hash with the style's seed, so one style gives the same picture each time. The neon
 * scenes finish with NeonRim, which has to come last to lie on top.
 */
#include <cmath>
#include <numbers>

#include "art.hpp"
#include "shapes.hpp"

namespace velmora::packart {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 192;
constexpr Vec kCentre{320, 96};
constexpr Vec kHalf{316, 92};
constexpr float kTurn = 2 * std::numbers::pi_v<float>;

auto Banner() {
    return RoundBox(kCentre, kHalf, 22);
}
// Clips a shape to the banner drawn in by 6 pixels. What was painted through Banner before stays
// visible around it as a border.
template <class Shape>
auto InBanner(Shape shape) {
    return Intersect(RoundBox(kCentre, {kHalf.x - 6, kHalf.y - 6}, 17), shape);
}

// A six-armed flake: three crossing bars with a pair of twigs on every arm.
auto Snowflake(Vec centre, float radius, float turn) {
    // Captures by value because the returned function is used after this call has ended and its
    // parameters are gone.
    return [=](Vec p) {
        // Starts beyond any distance on the canvas and keeps the smallest of 18 segments, three
        // for each arm. A point is in the flake as soon as it is in one of them.
        float d = 1e9f;
        for (int arm = 0; arm < 6; ++arm) {
            const float a = turn + arm * kTurn / 6;
            const Vec tip{centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius};
            d = std::min(d, Segment(centre, tip, radius * 0.14f)(p));
            const Vec knee{centre.x + std::cos(a) * radius * 0.55f,
                           centre.y + std::sin(a) * radius * 0.55f};
            // Twigs leave the arm at 0.7 radians, about 40 degrees, to either side, from a knee 55
            // percent of the way out.
            for (const float side : {-0.7f, 0.7f}) {
                const Vec twig{knee.x + std::cos(a + side) * radius * 0.35f,
                               knee.y + std::sin(a + side) * radius * 0.35f};
                d = std::min(d, Segment(knee, twig, radius * 0.1f)(p));
            }
        }
        return d;
    };
}

// An icy sky turning to the event's warm hue at the bottom, with flakes of three sizes.
Canvas Winter(const Style& s) {
    Canvas canvas(kWidth, kHeight);
    const Color frost = s.Hsv(0.55f, 0.35f, 0.96f);
    canvas.Fill(Banner(), Solid(Scale(s.Hsv(0.55f, 0.6f, 0.5f), 0.7f)));
    // Squaring holds the warm hue back to the lower part: halfway down, at y 96, the blend is only
    // 0.25.
    canvas.Fill(InBanner(Everywhere()), [=](Vec p) {
        return Mix(s.Hsv(0.58f, 0.55f, 0.55f), s.Hsv(0, 0.75f, 0.9f), std::pow(p.y / kHeight, 2));
    });
    // Negative below the curve, so this fills a snowy ground whose upper edge rolls between y 140
    // and y 160.
    canvas.Fill(InBanner([](Vec p) { return 150 + 10 * std::sin(p.x * 0.02f) - p.y; }),
                Solid(WithAlpha(frost, 0.9f)));
    for (int i = 0; i < 26; ++i) {
        const Vec at{12 + Hash(i, 1, s.seed) * (kWidth - 24), 14 + Hash(i, 2, s.seed) * 140};
        // Squaring the hash makes small flakes more common: 0.5 gives a radius of 10.5, not 16.
        // The radius stays between 5 and 27, and the largest flakes are the most opaque.
        const float radius = 5 + 22 * std::pow(Hash(i, 3, s.seed), 2.0f);
        canvas.Fill(InBanner(Snowflake(at, radius, Hash(i, 4, s.seed))),
                    Solid(WithAlpha(frost, 0.55f + 0.45f * radius / 27)));
    }
    return canvas;
}

// Speed streaks and chevrons running to the right over a warm ground.
Canvas Rush(const Style& s) {
    Canvas canvas(kWidth, kHeight);
    canvas.Fill(Banner(), Solid(s.Hsv(0, 0.8f, 0.35f)));
    canvas.Fill(InBanner(Everywhere()), [=](Vec p) {
        return Mix(s.Hsv(-0.02f, 0.85f, 0.55f), s.Hsv(0.06f, 0.8f, 0.95f), p.x / kWidth);
    });
    for (int i = 0; i < 18; ++i) {
        const float y = 16 + Hash(i, 1, s.seed) * 160;
        const float x = Hash(i, 2, s.seed) * kWidth;
        const float length = 60 + Hash(i, 3, s.seed) * 160;
        // A streak may start near the right edge and run far past it; InBanner trims the excess.
        canvas.Fill(InBanner(Segment({x, y}, {x + length, y}, 3 + 5 * Hash(i, 4, s.seed))),
                    Solid(s.Hsv(0.08f, 0.3f, 1, 0.35f)));
    }
    for (int i = 0; i < 3; ++i) {
        // Chevrons start at x 420, 482 and 544 and grow more opaque to the right, 0.7, 0.85 and 1.
        // The last tip is at x 588, so they fit the banner without clipping.
        const float x = 420 + i * 62.0f;
        auto chevron =
            Union(Segment({x, 40}, {x + 44, 96}, 18), Segment({x + 44, 96}, {x, 152}, 18));
        canvas.Fill([&](Vec p) { return chevron(p) - 4; }, Solid(s.Hsv(0, 0.8f, 0.3f, 0.6f)));
        canvas.Fill(chevron, Solid(s.Hsv(0.1f, 0.25f, 1, 0.7f + 0.15f * i)));
    }
    return canvas;
}

void NeonRim(Canvas& canvas, Color color) {
    auto rim = BoxBand(kCentre, {kHalf.x - 4, kHalf.y - 4}, 18, 3);
    canvas.Glow(rim, WithAlpha(color, 0.7f), 6);
    canvas.Fill(rim, Solid(Mix(color, {1, 1, 1}, 0.6f)));
}

// A city of towers against a glowing horizon, their windows lit, under a field of stars.
Canvas Nights(const Style& s) {
    Canvas canvas(kWidth, kHeight);
    // The cube keeps the sky dark until near the bottom: the blend is 0.125 at half height and 1
    // at y 192.
    canvas.Fill(Banner(), [=](Vec p) {
        return Mix(Color{0.02f, 0.02f, 0.07f}, s.Hsv(0.1f, 0.8f, 0.45f),
                   std::pow(p.y / kHeight, 3));
    });
    for (int i = 0; i < 60; ++i) {
        const Vec at{Hash(i, 1, s.seed) * kWidth, 10 + Hash(i, 2, s.seed) * 90};
        canvas.Fill(InBanner(Circle(at, 0.8f + 1.2f * Hash(i, 3, s.seed))),
                    Solid({1, 1, 1, 0.4f + 0.6f * Hash(i, 4, s.seed)}));
    }
    float x = 8;
    // Towers are laid from left to right until the width is used up, so their number depends on
    // the hashed widths. Each step advances x by at least 32, which guarantees an end; the last
    // tower may overrun and is clipped.
    for (int i = 0; x < kWidth - 8; ++i) {
        const float width = 30 + Hash(i, 5, s.seed) * 40;
        const float top = 60 + Hash(i, 6, s.seed) * 80;
        // The box is 4 pixels narrower than its slot. With x 8 and width 40 it spans 10 to 46, and
        // the next tower starts at 52, leaving a gap of 6.
        auto tower = InBanner(RoundBox({x + width / 2, (top + kHeight) / 2},
                                       {width / 2 - 2, (kHeight - top) / 2}, 3));
        const Color light = s.Hsv(i % 2 ? 0.25f : 0, 0.75f, 1);
        canvas.Glow(tower, WithAlpha(light, 0.25f), 5);
        canvas.Fill(tower, Solid({0.04f, 0.03f, 0.1f}));
        canvas.Fill(Intersect(tower,
                              [=](Vec p) {
                                  // A window is 4 by 6 pixels in a cell of 10 by 14. The 600 is 60
                                  // whole periods across but leaves 12 over down, so windows take
                                  // 3 to 7 across and 6 to 12 down. Both ranges lie within one
                                  // cell.
                                  const float wx = std::abs(std::fmod(p.x - x + 600, 10.0f) - 5);
                                  const float wy = std::abs(std::fmod(p.y - top + 600, 14.0f) - 7);
                                  // The hash depends on the cell's whole numbers, so all pixels of
                                  // one window agree on being lit. Adding i to the seed gives each
                                  // tower its own pattern, and a dark cell returns 10, well
                                  // outside the shape.
                                  const bool lit =
                                      Hash(static_cast<int>((p.x - x) / 10),
                                           static_cast<int>((p.y - top) / 14), s.seed + i) > 0.55f;
                                  return lit ? std::max(wx - 2.0f, wy - 3.0f) : 10.0f;
                              }),
                    Solid(WithAlpha(Mix(light, {1, 1, 1}, 0.4f), 0.9f)));
        x += width + 2;
    }
    NeonRim(canvas, s.Hsv(0, 0.75f, 1));
    return canvas;
}

// A sun setting behind a floor of light lines running to the horizon.
Canvas Grid(const Style& s) {
    Canvas canvas(kWidth, kHeight);
    constexpr float horizon = 112;
    canvas.Fill(Banner(), [=](Vec p) {
        return p.y < horizon
                   ? Mix(Color{0.03f, 0.02f, 0.08f}, s.Hsv(0.3f, 0.7f, 0.4f), p.y / horizon)
                   : Color{0.03f, 0.02f, 0.07f};
    });
    const Vec sun{320, horizon};
    canvas.Glow(Circle(sun, 58), s.Hsv(0.35f, 0.7f, 1, 0.5f), 14);
    // Keeps the half of the sun above the horizon and cuts slits in its last 36 pixels, where y
    // modulo 10 exceeds 6. At y 88 the remainder 8 cuts; at y 85 the remainder 5 stays.
    canvas.Fill(
        Intersect(
            Intersect(Circle(sun, 58), [](Vec p) { return p.y - horizon; }),
            [](Vec p) { return p.y > horizon - 36 && std::fmod(p.y, 10.0f) > 6 ? 1.0f : -1.0f; }),
        [=](Vec p) { return Mix(s.Hsv(0.4f, 0.6f, 1), s.Hsv(0.15f, 0.8f, 1), p.y / horizon); });
    const Color line = s.Hsv(0, 0.75f, 1);
    for (int i = -12; i <= 12; ++i) {
        // All 25 lines start at the sun's centre and end 70 pixels apart below the canvas, so they
        // fan out as parallel lines do in perspective.
        auto ray = InBanner(Segment(sun, {320 + i * 70.0f, kHeight + 40}, 2));
        canvas.Fill(Intersect(ray, [](Vec p) { return horizon - p.y; }),
                    Solid(WithAlpha(line, 0.8f)));
    }
    for (int i = 0; i < 6; ++i) {
        // Squared steps widen the gaps towards the viewer: i of 0, 2 and 4 give y of about 114,
        // 132 and 168.
        const float y = horizon + 80 * std::pow(static_cast<float>(i + 1) / 6, 2);
        auto rung = InBanner(Segment({0, y}, {kWidth, y}, 2));
        canvas.Glow(rung, WithAlpha(line, 0.3f), 3);
        canvas.Fill(rung, Solid(Mix(line, {1, 1, 1}, 0.3f)));
    }
    NeonRim(canvas, line);
    return canvas;
}

Canvas Draw(const Style& s) {
    if (s.neon) return s.motif == 0 ? Nights(s) : Grid(s);
    return s.motif == 0 ? Winter(s) : Rush(s);
}

}  // namespace

KindArt EventArt() {
    return {"event", {{"winter", "rush"}, {"nights", "grid"}}, Draw};
}

}  // namespace velmora::packart
