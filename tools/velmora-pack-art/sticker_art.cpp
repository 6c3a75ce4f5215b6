/*
 * Paints the stickers on a 192-pixel canvas, each from one silhouette given by a signed distance,
 * negative inside, with y growing downward. A draw function picks the design by the style's motif
 * number; the design joins its parts into a single shape, passes it to DieCut and then paints
 * details on top. DieCut has to come first, since it fills the whole silhouette and would cover
 * them.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "art.hpp"
#include "shapes.hpp"

namespace velmora::packart {
namespace {

constexpr int kSize = 192;
constexpr Vec kCentre{96, 96};

using Shape = std::function<float(Vec)>;

// A die-cut sticker: a soft shadow, a white rim around the shape, the shape itself with a
// gloss, and whatever the motif draws on it. Neon stickers glow instead of casting a shadow.
void DieCut(Canvas& canvas, const Style& s, const Shape& shape, Color fill) {
    if (s.neon) {
        canvas.Glow([&](Vec p) { return shape(p) - 8; }, s.Hsv(0, 0.8f, 1, 0.7f), 6);
    } else {
        // Sampling at p minus (3, 5) moves the shadow right and down. It is grown by 10 against
        // the rim's 8, so it shows past the rim on the lower right.
        canvas.Fill([&](Vec p) { return shape({p.x - 3, p.y - 5}) - 10; }, Solid({0, 0, 0, 0.25f}));
    }
    // The rim reaches 8 pixels beyond the silhouette, so a design needs that much room to the
    // canvas edge.
    canvas.Fill([&](Vec p) { return shape(p) - 8; },
                Solid(s.neon ? Color{0.08f, 0.06f, 0.14f} : Color{1, 1, 1}));
    canvas.Fill(shape, [=](Vec p) {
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
    const Vec q{std::abs(p.x - 96), p.y - 96};
    const float lobes = Length(q - Vec{28, -18}) - 36;
    // The point: a square turned by 45 degrees below the lobes.
    const float u = (q.x + (q.y - 12)) * 0.7071f;
    const float v = ((q.y - 12) - q.x) * 0.7071f;
    // A half side of 44 with corners rounded by 8 puts the point near y 167, which leaves room for
    // the rim.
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
    // Captured by value, as the returned shape outlives the parameters.
    return [=](Vec p) {
        // Half the stroke lies on either side of the radius: 24 and 11 give a band from 18.5 to
        // 29.5.
        const float ring = std::abs(Length(p - c) - radius) - stroke / 2;
        const float opening = RoundBoxDistance(p, {c.x + radius * 0.6f, c.y - radius * 0.4f},
                                               {radius * 0.6f, radius * 0.38f}, 0);
        const float bar =
            Length(Vec{p.x - std::clamp(p.x, c.x + 2, c.x + radius), p.y - c.y - 2}) - stroke / 2;
        // The maximum with the negated box cuts the opening out of the ring; the bar joins after
        // that, so the cut cannot remove it.
        return std::min(std::max(ring, -opening), bar);
    };
}

// A speech bubble saying GG.
Canvas Bubble(const Style& s) {
    Canvas canvas(kSize, kSize);
    const Color fill = s.neon ? s.Hsv(0, 0.7f, 1) : s.Hsv(0.5f, 0.7f, 0.85f);
    const Shape bubble = [](Vec p) {
        const float body = RoundBoxDistance(p, {96, 86}, {74, 52}, 28);
        const float tail = Segment({60, 130}, {40, 164}, 14)(p);
        return std::min(body, tail);
    };
    DieCut(canvas, s, bubble, fill);
    const Color ink = s.neon ? Color{0.06f, 0.04f, 0.1f} : Color{1, 1, 1};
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

// Gold, the metal of the crown and the trophy.
Color Gold(const Style& s) {
    // Taking the style's hue away fixes one gold for the styles that are not neon; neon ones keep
    // their own hue.
    return s.neon ? s.Hsv(0, 0.55f, 1) : s.Hsv(0.1f - s.hue, 0.75f, 1);
}

Canvas CrownSticker(const Style& s) {
    Canvas canvas(kSize, kSize);
    // A band whose top edge zigzags between three points and two notches.
    const Shape points = [](Vec p) {
        // The wave repeats after 60 pixels: x 36 gives phase 1 and a top of 40, x 66 gives 0 and
        // 94. Adding 10 keeps fmod's argument positive left of x 36, where a negative remainder
        // would break the pattern.
        const float phase = std::abs(std::fmod((p.x - 36) / 60 + 10, 1.0f) - 0.5f) * 2;
        const float top = 94 - 54 * phase;
        // Across a slope of 1.8 the height difference grows about 2.06 per pixel; 0.6 brings that
        // to about 1.24, nearer a true distance, on which the rim's width and smooth edges depend.
        return std::max((top - p.y) * 0.6f, RoundBoxDistance(p, {96, 96}, {62, 54}, 6));
    };
    DieCut(canvas, s, points, Gold(s));
    // The box clips the peaks at y 42, and the gems cover those flat tips.
    for (const float x : {36.0f, 96.0f, 156.0f}) {
        canvas.Fill(Circle({x, 40}, 10), Solid(s.Hsv(0.5f, 0.7f, 0.95f)));
    }
    for (int i = 0; i < 3; ++i) {
        canvas.Fill(Star({66 + i * 30.0f, 124}, 4, 10, 4),
                    Solid(s.Hsv(0.4f + i * 0.2f, 0.7f, 0.9f)));
    }
    canvas.Fill(Ellipse({70, 100}, {10, 6}), Solid({1, 1, 1, 0.55f}));
    return canvas;
}

// A rocket climbing to the upper right: body, fins, a window, a flame.
Canvas RocketSticker(const Style& s) {
    Canvas canvas(kSize, kSize);
    const float c = 0.7071f;
    // The rocket is drawn upright in (u, v) and turned by 45 degrees.
    auto upright = [=](Vec p) {
        // A turn keeps lengths, so distances stay in pixels. The offset (10, -10), up and right,
        // becomes (0, -14.1), so the nose points to negative v.
        const Vec d = p - kCentre;
        return Vec{(d.x + d.y) * c, (d.y - d.x) * c};
    };
    const Shape rocket = [=](Vec p) {
        const Vec q = upright(p);
        const float body = Ellipse({0, -6}, {26, 62})(q);
        const float fins =
            std::min(Segment({-30, 44}, {-10, 14}, 16)(q), Segment({30, 44}, {10, 14}, 16)(q));
        const float flame = Star({0, 70}, 3, 26, 10, 1.5708f)(q);
        return std::min({body, fins, flame});
    };
    DieCut(canvas, s, rocket, s.neon ? s.Hsv(0, 0.6f, 1) : Color{0.9f, 0.9f, 0.93f});
    canvas.Fill(
        [=](Vec p) {
            return Star({0, 70}, 3, 22, 8, 1.5708f)(upright(p));
        },
        Solid({1.0f, 0.55f, 0.15f}));
    canvas.Fill(
        [=](Vec p) {
            // The body reaches up to v -68, and the cut at -40 colours its top 28 pixels as the
            // nose.
            const Vec q = upright(p);
            return std::max(Ellipse({0, -6}, {26, 62})(q), q.y + 40);
        },
        Solid(s.Hsv(0.02f - s.hue, 0.8f, 0.9f)));
    canvas.Fill([=](Vec p) { return Circle({0, -8}, 12)(upright(p)); }, Solid({0.3f, 0.6f, 0.9f}));
    canvas.Fill(
        [=](Vec p) {
            return Ring({0, -8}, 12, 4)(upright(p));
        },
        Solid({0.35f, 0.35f, 0.4f}));
    return canvas;
}

// A cup on a stem and a base, with two handles.
Canvas TrophySticker(const Style& s) {
    Canvas canvas(kSize, kSize);
    const Shape trophy = [](Vec p) {
        // The lower part of a circle, cut flat at the rim.
        const float cup = std::max(Circle({96, 52}, 52)(p), 40 - p.y);
        const float handles = std::min(Ring({44, 70}, 20, 10)(p), Ring({148, 70}, 20, 10)(p));
        // Neighbouring parts overlap by 2 pixels, the cup ending at y 104, the stem running from
        // 102 to 146 and the base starting at 144, so the minimum forms one outline.
        const float stem = RoundBoxDistance(p, {96, 124}, {10, 22}, 3);
        const float base = RoundBoxDistance(p, {96, 156}, {40, 12}, 5);
        return std::min({cup, handles, stem, base});
    };
    DieCut(canvas, s, trophy, Gold(s));
    canvas.Fill(Star({96, 76}, 5, 20, 9, -1.5708f), Solid(Mix(Gold(s), {1, 1, 1}, 0.5f)));
    canvas.Fill(Ellipse({70, 62}, {8, 14}), Solid({1, 1, 1, 0.5f}));
    return canvas;
}

// A closed hand with its thumb up, beside a cuff.
Canvas ThumbsUpSticker(const Style& s) {
    Canvas canvas(kSize, kSize);
    const Shape hand = [](Vec p) {
        // The cuff ends at x 64 and the fist starts at 66; the rim fills that gap and shows as a
        // seam.
        const float fist = RoundBoxDistance(p, {106, 122}, {40, 36}, 16);
        const float thumb = Segment({92, 96}, {104, 40}, 30)(p);
        const float cuff = RoundBoxDistance(p, {50, 122}, {14, 40}, 4);
        return std::min({fist, thumb, cuff});
    };
    const Color skin = s.neon ? s.Hsv(0, 0.6f, 1) : s.Hsv(0.02f, 0.45f, 1);
    DieCut(canvas, s, hand, skin);
    canvas.Fill(RoundBox({50, 122}, {14, 40}, 4), Solid(s.Hsv(0.55f, 0.6f, 0.75f)));
    const Color ink = Scale(skin, 0.6f);
    for (int i = 0; i < 3; ++i) {
        const float y = 108 + i * 18.0f;
        canvas.Fill(Segment({120, y}, {144, y}, 3), Solid(ink));
    }
    return canvas;
}

// Numbered as the names in DefaultStickerArt, so reorder both together; a motif outside 0 to 2
// gives the thumb.
Canvas DrawDefault(const Style& s) {
    switch (s.motif) {
        case 0:
            return CrownSticker(s);
        case 1:
            return RocketSticker(s);
        case 2:
            return TrophySticker(s);
        default:
            return ThumbsUpSticker(s);
    }
}

}  // namespace

KindArt DefaultStickerArt() {
    const std::vector<std::string> motifs{"crown", "rocket", "trophy", "thumbs_up"};
    return {"defaultSticker", {motifs, motifs}, DrawDefault};
}

KindArt StickerArt() {
    const std::vector<std::string> motifs{"star", "heart", "gg"};
    return {"sticker", {motifs, motifs}, Draw};
}

}  // namespace velmora::packart
