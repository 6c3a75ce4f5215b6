/*
 * Draws the sticker pictures, choosing one by the style's motif. Each picture describes its
 * outline as a distance function, lets DieCut paint the common layers, and then adds its own
 * details on top. Later fills cover earlier ones, so the order of the calls is the order of the
 * layers. The neon flag changes colours and the backing, while the outlines stay the same for both
 * families.
 */
#include <cmath>
#include <functional>

#include "art.hpp"
#include "shapes.hpp"

namespace velmora::packart {
namespace {

// The coordinates below are absolute pixels chosen for this size, so changing it alone does not
// scale the pictures.
constexpr int kSize = 192;
constexpr Vec kCentre{96, 96};

using Shape = std::function<float(Vec)>;

// A die-cut sticker: a soft shadow, a white rim around the shape, the shape itself with a
// gloss, and whatever the motif draws on it. Neon stickers glow instead of casting a shadow.
void DieCut(Canvas& canvas, const Style& s, const Shape& shape, Color fill) {
    if (s.neon) {
        // Subtracting from a distance grows the shape: the glow starts from the same 8 pixel rim
        // that is filled below.
        canvas.Glow([&](Vec p) { return shape(p) - 8; }, s.Hsv(0, 0.8f, 1, 0.7f), 6);
    } else {
        // Sampling at an offset point moves the shadow 3 right and 5 down; its margin of 10 is 2
        // wider than the rim.
        canvas.Fill([&](Vec p) { return shape({p.x - 3, p.y - 5}) - 10; }, Solid({0, 0, 0, 0.25f}));
    }
    canvas.Fill([&](Vec p) { return shape(p) - 8; },
                Solid(s.neon ? Color{0.08f, 0.06f, 0.14f} : Color{1, 1, 1}));
    canvas.Fill(shape, [=](Vec p) {
        // The blend weight goes from 0 at y = 20 to 1 at y = 170, from the lightened fill to the
        // darkened one.
        return Mix(Mix(fill, {1, 1, 1}, 0.3f), Scale(fill, 0.8f), (p.y - 20) / 150);
    });
}

Canvas StarSticker(const Style& s) {
    Canvas canvas(kSize, kSize);
    const Color fill = s.neon ? s.Hsv(0, 0.7f, 1) : s.Hsv(0.08f, 0.8f, 1);
    const Shape star = Star({96, 100}, 5, 74, 34, -1.5708f);
    DieCut(canvas, s, star, fill);
    canvas.Fill(Star({96, 100}, 5, 40, 18, -1.5708f), Solid(Mix(fill, {1, 1, 1}, 0.45f)));
    canvas.Fill(Ellipse({80, 66}, {10, 6}), Solid({1, 1, 1, 0.6f}));
    return canvas;
}

float HeartDistance(Vec p) {
    // Taking |x| mirrors the plane about x = 96, so one circle gives both lobes, centred at x = 68
    // and 124.
    const Vec q{std::abs(p.x - 96), p.y - 96};
    const float lobes = Length(q - Vec{28, -18}) - 36;
    // The point: a square turned by 45 degrees below the lobes.
    const float u = (q.x + (q.y - 12)) * 0.7071f;
    const float v = ((q.y - 12) - q.x) * 0.7071f;
    const float tip = RoundBoxDistance({u, v}, {0, 0}, {44, 44}, 8);
    return std::min(lobes, tip);
}

Canvas HeartSticker(const Style& s) {
    Canvas canvas(kSize, kSize);
    const Color fill = s.neon ? s.Hsv(0, 0.75f, 1) : s.Hsv(-0.05f, 0.75f, 0.95f);
    DieCut(canvas, s, HeartDistance, fill);
    canvas.Fill(Ellipse({70, 72}, {12, 8}), Solid({1, 1, 1, 0.55f}));
    return canvas;
}

// One letter G of the ring's radius and stroke, its opening to the upper right.
Shape LetterG(Vec c, float radius, float stroke) {
    return [=](Vec p) {
        const float ring = std::abs(Length(p - c) - radius) - stroke / 2;
        const float opening = RoundBoxDistance(p, {c.x + radius * 0.6f, c.y - radius * 0.4f},
                                               {radius * 0.6f, radius * 0.38f}, 0);
        const float bar =
            Length(Vec{p.x - std::clamp(p.x, c.x + 2, c.x + radius), p.y - c.y - 2}) - stroke / 2;
        // The opening is cut from the ring before the bar is joined, so the cut cannot take
        // anything from the bar.
        return std::min(std::max(ring, -opening), bar);
    };
}

// A speech bubble saying GG.
Canvas Bubble(const Style& s) {
    Canvas canvas(kSize, kSize);
    const Color fill = s.neon ? s.Hsv(0, 0.7f, 1) : s.Hsv(0.5f, 0.7f, 0.85f);
    const Shape bubble = [](Vec p) {
        const float body = RoundBoxDistance(p, {96, 86}, {74, 52}, 28);
        // The tail starts at y = 130, inside the body that ends at y = 138, so the two join
        // without a gap.
        const float tail = Segment({60, 130}, {40, 164}, 14)(p);
        return std::min(body, tail);
    };
    DieCut(canvas, s, bubble, fill);
    const Color ink = s.neon ? Color{0.06f, 0.04f, 0.1f} : Color{1, 1, 1};
    // Each letter reaches 24 + 5.5 pixels from its centre, which leaves 1 pixel between the two.
    for (const float x : {66.0f, 126.0f}) {
        const Shape g = LetterG({x, 86}, 24, 11);
        canvas.Fill([&](Vec p) { return g({p.x - 2, p.y - 3}); }, Solid({0, 0, 0, 0.25f}));
        canvas.Fill(g, Solid(ink));
    }
    return canvas;
}

Canvas Draw(const Style& s) {
    switch (s.motif) {
        case 0:
            return StarSticker(s);
        case 1:
            return HeartSticker(s);
        default:
            return Bubble(s);
    }
}

}  // namespace

KindArt StickerArt() {
    // The position of a name is the motif number that Draw switches on, so keep both in the same
    // order.
    const std::vector<std::string> motifs{"star", "heart", "gg"};
    return {"sticker", {motifs, motifs}, Draw};
}

}  // namespace velmora::packart
