/*
 * Paints the emoji as stacked layers on a 128-pixel canvas, from signed distance shapes that are
 * negative inside. A KindArt hands out a draw function, which picks a design by the style's motif
 * number; the faces start with Face and lay their features over it, while the crown and heart
 * stand alone. Later fills cover earlier ones, so their order is part of the picture. Coordinates
 * are pixels with y growing downward.
 */
#include <algorithm>
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace velmora::packart {
namespace {

constexpr int kSize = 128;
constexpr Vec kCentre{64, 64};
constexpr Color kInk{0.22f, 0.12f, 0.08f};

// The round face: a rim, a shaded body and a gloss; neon faces glow and carry a bright rim.
void Face(Canvas& canvas, const Style& s) {
    const Color skin = s.neon ? s.Hsv(0, 0.6f, 1) : s.Hsv(0, 0.75f, 1);
    auto face = Circle(kCentre, 52);
    if (s.neon) canvas.Glow(face, s.Hsv(0, 0.8f, 1, 0.8f), 5);
    // This wider disc goes under the face, so only its outer 3 pixels stay visible as the rim.
    canvas.Fill(Circle(kCentre, 55), Solid(s.neon ? s.Hsv(0, 0.3f, 1) : Scale(skin, 0.55f)));
    canvas.Fill(face, [=](Vec p) {
        // The face spans y 12 to 116, so the blend runs from 0 at its top to 1 at its bottom.
        return Mix(Mix(skin, {1, 1, 1}, 0.25f), Scale(skin, 0.8f), (p.y - 12) / 104);
    });
    canvas.Fill(Ellipse({46, 34}, {14, 8}), Solid({1, 1, 1, 0.4f}));
}

// Eyes shut in laughter, a wide open mouth and two tears.
Canvas Laugh(const Style& s) {
    Canvas canvas(kSize, kSize);
    Face(canvas, s);
    for (const float side : {-1.0f, 1.0f}) {
        const Vec eye{64 + side * 20, 52};
        // The second shape is negative above the eye's centre, so the intersection keeps the
        // ring's upper half, an arch.
        canvas.Fill(Intersect(Ring(eye, 9, 4.5f), [=](Vec p) { return p.y - eye.y; }), Solid(kInk));
        // A turn of -1.5708, a quarter circle, aims the star's first point up and gives the round
        // tear its tip.
        auto tear =
            Union(Circle({64 + side * 40, 72}, 7), Star({64 + side * 40, 66}, 3, 10, 3, -1.5708f));
        canvas.Fill(tear, Solid({0.45f, 0.75f, 1.0f, 0.95f}));
        canvas.Fill(Circle({64 + side * 38, 70}, 2.2f), Solid({1, 1, 1, 0.8f}));
    }
    auto mouth = Intersect(Ellipse({64, 74}, {28, 24}), [](Vec p) { return 72 - p.y; });
    canvas.Fill(mouth, Solid(kInk));
    canvas.Fill(Intersect(mouth, Circle({64, 104}, 16)), Solid({0.95f, 0.4f, 0.45f}));
    canvas.Fill(Intersect(mouth, RoundBox({64, 75}, {22, 4}, 2)), Solid({1, 1, 1}));
    return canvas;
}

// One eye open, one winking, a crooked smile.
Canvas Wink(const Style& s) {
    Canvas canvas(kSize, kSize);
    Face(canvas, s);
    canvas.Fill(Ellipse({44, 52}, {6, 9}), Solid(kInk));
    canvas.Fill(Circle({46, 49}, 2), Solid({1, 1, 1}));
    canvas.Fill(Segment({74, 54}, {92, 50}, 5), Solid(kInk));
    // The cut lies 8 pixels below the ring's centre, so the smile is shallower than a half ring.
    canvas.Fill(Intersect(Ring({62, 70}, 24, 5), [](Vec p) { return 78 - p.y; }), Solid(kInk));
    return canvas;
}

// A crown with three points and gems.
Canvas Crown(const Style& s) {
    Canvas canvas(kSize, kSize);
    const Color metal = s.neon ? s.Hsv(0, 0.55f, 1) : s.Hsv(0.08f, 0.75f, 1);
    auto points =
        Union(Star({30, 46}, 3, 30, 8, -1.5708f),
              Union(Star({64, 36}, 3, 36, 9, -1.5708f), Star({98, 46}, 3, 30, 8, -1.5708f)));
    auto crown =
        Union(Intersect(points, [](Vec p) { return p.y - 84; }), RoundBox({64, 86}, {40, 14}, 4));
    if (s.neon) canvas.Glow(crown, s.Hsv(0, 0.8f, 1, 0.85f), 6);
    // Taking 3 from a distance grows the shape by 3 pixels; filled first, it leaves an outline
    // round the crown.
    canvas.Fill([&](Vec p) { return crown(p) - 3; }, Solid(s.neon ? s.Hsv(0, 0.25f, 1) : kInk));
    canvas.Fill(crown, [=](Vec p) {
        return Mix(Mix(metal, {1, 1, 1}, 0.35f), metal, (p.y - 20) / 80);
    });
    canvas.Fill(RoundBox({64, 86}, {36, 3}, 1.5f), Solid(Scale(metal, 0.7f)));
    for (const Vec tip : {Vec{30, 28}, Vec{64, 14}, Vec{98, 28}}) {
        canvas.Fill(Circle(tip, 6), Solid(s.Hsv(0.5f, 0.7f, 0.95f)));
    }
    for (int i = 0; i < 3; ++i) {
        canvas.Fill(Star({40 + i * 24.0f, 86}, 4, 7, 3), Solid(s.Hsv(0.4f + i * 0.2f, 0.7f, 0.9f)));
    }
    return canvas;
}

// The case numbers follow the order of the names in EmojiArt, so both must change together; a
// motif other than 0 or 1 gives the wink.
Canvas Draw(const Style& s) {
    switch (s.motif) {
        case 0:
            return Laugh(s);
        case 1:
            return Crown(s);
        default:
            return Wink(s);
    }
}

// The lower half of a ring: a smile, or turned over (`frown`), a frown.
auto Mouth(Vec centre, float radius, bool frown) {
    // A smile hangs below its centre and a frown stands above it: centre 66 with radius 26 reaches
    // down to 92, centre 98 with radius 20 up to 78.
    return Intersect(Ring(centre, radius, 5),
                     [=](Vec p) { return frown ? p.y - centre.y : centre.y - p.y; });
}

void OpenEyes(Canvas& canvas, float height) {
    for (const float side : {-1.0f, 1.0f}) {
        canvas.Fill(Ellipse({64 + side * 19, 50}, {6, height}), Solid(kInk));
        canvas.Fill(Circle({66 + side * 19, 46}, 2), Solid({1, 1, 1}));
    }
}

Canvas Smile(const Style& s) {
    Canvas canvas(kSize, kSize);
    Face(canvas, s);
    OpenEyes(canvas, 9);
    canvas.Fill(Mouth({64, 66}, 26, false), Solid(kInk));
    return canvas;
}

// Raised brows, round eyes and a mouth open in surprise.
Canvas Wow(const Style& s) {
    Canvas canvas(kSize, kSize);
    Face(canvas, s);
    for (const float side : {-1.0f, 1.0f}) {
        canvas.Fill(Mouth({64 + side * 20, 40}, 10, true), Solid(kInk));
        canvas.Fill(Circle({64 + side * 20, 54}, 9), Solid({1, 1, 1}));
        canvas.Fill(Circle({64 + side * 20, 55}, 5), Solid(kInk));
    }
    canvas.Fill(Ellipse({64, 88}, {12, 15}), Solid(kInk));
    canvas.Fill(Ellipse({64, 93}, {7, 6}), Solid({0.95f, 0.4f, 0.45f}));
    return canvas;
}

// Eyes shut under sad brows, a stream of tears from each and a frown.
Canvas Cry(const Style& s) {
    Canvas canvas(kSize, kSize);
    Face(canvas, s);
    for (const float side : {-1.0f, 1.0f}) {
        canvas.Fill(Segment({64 + side * 12, 36}, {64 + side * 30, 42}, 4), Solid(kInk));
        canvas.Fill(Mouth({64 + side * 20, 50}, 8, false), Solid(kInk));
        canvas.Fill(RoundBox({64 + side * 22, 80}, {5, 20}, 5), Solid({0.45f, 0.75f, 1.0f, 0.9f}));
    }
    canvas.Fill(Mouth({64, 100}, 18, true), Solid(kInk));
    return canvas;
}

// A face flushed red from the top, brows pulled down to the nose, a tight frown.
Canvas Angry(const Style& s) {
    Canvas canvas(kSize, kSize);
    Face(canvas, s);
    // The flush goes on before the brows and eyes so that their ink stays dark. Its alpha is 0.6
    // down to y 36, 0.3 at y 63 and 0 from y 90.
    canvas.Fill(Circle(kCentre, 52), [](Vec p) {
        return Color{0.9f, 0.15f, 0.1f, std::clamp((90 - p.y) / 90, 0.0f, 0.6f)};
    });
    for (const float side : {-1.0f, 1.0f}) {
        canvas.Fill(Segment({64 + side * 8, 46}, {64 + side * 32, 36}, 6), Solid(kInk));
        canvas.Fill(Ellipse({64 + side * 19, 56}, {6, 6}), Solid(kInk));
    }
    canvas.Fill(Mouth({64, 98}, 20, true), Solid(kInk));
    return canvas;
}

// A red heart with a gloss.
Canvas Heart(const Style& s) {
    Canvas canvas(kSize, kSize);
    auto heart = [](Vec p) {
        // Folding x about the middle lets one lobe serve both sides.
        const Vec q{std::abs(p.x - 64), p.y - 64};
        const float lobes = Length(q - Vec{19, -12}) - 25;
        // u and v are axes turned by 45 degrees, so the square stands on a corner; centred 8
        // pixels below the middle, its rounded tip ends near y 112.
        const float u = (q.x + (q.y - 8)) * 0.7071f;
        const float v = ((q.y - 8) - q.x) * 0.7071f;
        return std::min(lobes, RoundBoxDistance({u, v}, {0, 0}, {30, 30}, 6));
    };
    // Minus the style's hue cancels the hue that Hsv adds, so the heart is red in every style.
    const Color red = s.Hsv(-s.hue, 0.8f, 0.92f);
    canvas.Fill([&](Vec p) { return heart(p) - 3; }, Solid(Scale(red, 0.6f)));
    canvas.Fill(heart, [=](Vec p) { return Mix(Mix(red, {1, 1, 1}, 0.3f), red, (p.y - 30) / 70); });
    canvas.Fill(Ellipse({46, 46}, {9, 6}), Solid({1, 1, 1, 0.55f}));
    return canvas;
}

// Numbered as the names in DefaultEmojiArt. Laugh serves both sets, as motif 1 here and motif 0 in
// Draw.
Canvas DrawDefault(const Style& s) {
    switch (s.motif) {
        case 0:
            return Smile(s);
        case 1:
            return Laugh(s);
        case 2:
            return Wow(s);
        case 3:
            return Cry(s);
        case 4:
            return Angry(s);
        default:
            return Heart(s);
    }
}

}  // namespace

KindArt EmojiArt() {
    const std::vector<std::string> motifs{"laugh", "crown", "wink"};
    return {"emoji", {motifs, motifs}, Draw};
}

KindArt DefaultEmojiArt() {
    const std::vector<std::string> motifs{"smile", "laugh", "wow", "cry", "angry", "heart"};
    return {"defaultEmoji", {motifs, motifs}, DrawDefault};
}

}  // namespace velmora::packart
