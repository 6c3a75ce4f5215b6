/*
 * Draws the win effects, two for each family, picked by Draw from the neon flag and the motif. The
 * pictures are layered from segments, stars, circles and rings, usually a glow first and the crisp
 * shape over it, so the order of the calls matters. Colours are turns of the item's hue. Confetti
 * and the sparks of Aurora also take their scatter from the item's seed through Hash, which makes
 * a picture repeatable; Fireworks and Burst have a fixed layout.
 */
#include <cmath>
#include <numbers>

#include "art.hpp"
#include "shapes.hpp"

namespace velmora::packart {
namespace {

constexpr int kSize = 256;
constexpr Vec kCentre{128, 128};
constexpr float kTurn = 2 * std::numbers::pi_v<float>;

// Five festive hues spread around the wheel from the item's own.
Color Party(const Style& s, int i) {
    // The index wraps after five steps of a fifth of the wheel, so i = 7 gives the same turn as i
    // = 2, 0.4.
    return s.Hsv(0.2f * (i % 5), 0.7f, 1);
}

Canvas Confetti(const Style& s) {
    Canvas canvas(kSize, kSize);
    for (int i = 0; i < 70; ++i) {
        // The second argument of Hash tells the random values of one piece apart: 1 for angle, 2
        // for reach, 3 for tilt. Reusing a number would tie two of them together.
        const float angle = Hash(i, 1, s.seed) * kTurn;
        const float reach = 30 + Hash(i, 2, s.seed) * 90;
        const Vec at{kCentre.x + std::cos(angle) * reach, kCentre.y + std::sin(angle) * reach};
        const float tilt = Hash(i, 3, s.seed) * kTurn;
        // This is half the length; the strip extends 6 pixels to both sides of its middle.
        const Vec along{std::cos(tilt) * 6, std::sin(tilt) * 6};
        canvas.Fill(Segment({at.x - along.x, at.y - along.y}, {at.x + along.x, at.y + along.y}, 5),
                    Solid(Party(s, i)));
    }
    // The star comes last because pieces can reach in to about 21 pixels from the centre. The
    // darker one is 2 pixels larger and shows as an outline.
    canvas.Fill(Star(kCentre, 5, 28, 12, -1.5708f), Solid(Scale(Party(s, 1), 0.55f)));
    canvas.Fill(Star(kCentre, 5, 26, 11, -1.5708f), Solid(s.Hsv(0.05f, 0.6f, 1)));
    return canvas;
}

Canvas Fireworks(const Style& s) {
    Canvas canvas(kSize, kSize);
    const Vec bursts[] = {{128, 118}, {70, 70}, {190, 80}};
    for (int b = 0; b < 3; ++b) {
        const float size = b == 0 ? 100 : 52;
        // Doubling the index spreads the bursts over turns of 0, 0.4 and 0.8.
        const Color color = Party(s, b * 2);
        for (int ray = 0; ray < 16; ++ray) {
            // The extra 0.2 radians per burst keep the rays of different bursts from running
            // parallel.
            const float angle = ray * kTurn / 16 + b * 0.2f;
            const Vec tip{bursts[b].x + std::cos(angle) * size,
                          bursts[b].y + std::sin(angle) * size};
            // Trails start at 45% of the size, which leaves the middle open: from 45 to 100 for
            // the large burst.
            const Vec root{bursts[b].x + std::cos(angle) * size * 0.45f,
                           bursts[b].y + std::sin(angle) * size * 0.45f};
            auto trail = Segment(root, tip, 2.5f);
            canvas.Glow(trail, WithAlpha(color, 0.5f), 3);
            canvas.Fill(trail, Solid(Mix(color, {1, 1, 1}, 0.5f)));
            canvas.Fill(Circle(tip, 4), Solid(color));
        }
    }
    return canvas;
}

// A glowing star bursting out in rays and rings.
Canvas Burst(const Style& s) {
    Canvas canvas(kSize, kSize);
    for (int ray = 0; ray < 24; ++ray) {
        const float angle = ray * kTurn / 24;
        // Even rays are long and thick, odd ones short, thin and turned to another hue. All start
        // at 34, just outside the star's radius of 30.
        const float reach = ray % 2 ? 88 : 118;
        auto beam =
            Segment({kCentre.x + std::cos(angle) * 34, kCentre.y + std::sin(angle) * 34},
                    {kCentre.x + std::cos(angle) * reach, kCentre.y + std::sin(angle) * reach},
                    ray % 2 ? 2 : 3.5f);
        const Color color = s.Hsv(ray % 2 ? 0.3f : 0, 0.8f, 1);
        canvas.Glow(beam, WithAlpha(color, 0.45f), 4);
        canvas.Fill(beam, Solid(Mix(color, {1, 1, 1}, 0.45f)));
    }
    for (const float radius : {48.0f, 70.0f}) {
        auto ring = Ring(kCentre, radius, 2);
        canvas.Glow(ring, s.Hsv(0.15f, 0.8f, 1, 0.6f), 5);
        canvas.Fill(ring, Solid(s.Hsv(0.15f, 0.35f, 1)));
    }
    auto star = Star(kCentre, 8, 30, 14);
    canvas.Glow(star, s.Hsv(0, 0.7f, 1, 0.9f), 8);
    canvas.Fill(star, Solid(s.Hsv(0, 0.15f, 1)));
    return canvas;
}

// Curtains of light that fade towards the bottom.
Canvas Aurora(const Style& s) {
    Canvas canvas(kSize, kSize);
    for (int band = 0; band < 4; ++band) {
        const float base = 70 + band * 30.0f;
        const Color color = s.Hsv(band * 0.1f - 0.15f, 0.75f, 1);
        // The shape is a wavy strip from the crest to 32 pixels below it. The paint function
        // computes the same crest again; the two formulas must stay equal, or the fade would no
        // longer begin at the strip's upper edge.
        canvas.Fill(
            [=](Vec p) {
                const float crest = base + 18 * std::sin(p.x * 0.03f + band * 1.7f);
                return std::abs(p.y - crest - 16) - 16;
            },
            [=](Vec p) {
                const float crest = base + 18 * std::sin(p.x * 0.03f + band * 1.7f);
                const float fall = std::clamp((p.y - crest) / 32, 0.0f, 1.0f);
                // The curtain fades out over the 50 pixels next to the left and right borders: at
                // x = 25 the factor is 0.5.
                const float edge = std::min(p.x, kSize - p.x) / 50;
                // The shimmer swings between 0.4 and 1, so the opacity peaks at 0.85 on the crest.
                const float shimmer = 0.7f + 0.3f * std::sin(p.x * 0.35f + band);
                return WithAlpha(Mix(Mix(color, {1, 1, 1}, 0.5f), color, fall),
                                 (1 - fall) * std::min(edge, 1.0f) * shimmer * 0.85f);
            });
    }
    for (int i = 0; i < 30; ++i) {
        // Positions stay between 20 and 236, which keeps the sparks, at most 7 in radius, off the
        // border.
        const Vec at{20 + Hash(i, 1, s.seed) * 216, 20 + Hash(i, 2, s.seed) * 216};
        auto spark = Star(at, 4, 3 + Hash(i, 3, s.seed) * 4, 1);
        canvas.Glow(spark, s.Hsv(0.1f, 0.5f, 1, 0.5f), 2);
        canvas.Fill(spark, Solid({1, 1, 1, 0.9f}));
    }
    return canvas;
}

Canvas Draw(const Style& s) {
    if (s.neon) return s.motif == 0 ? Burst(s) : Aurora(s);
    return s.motif == 0 ? Confetti(s) : Fireworks(s);
}

}  // namespace

KindArt WinEffectArt() {
    // Within each family the first name is motif 0, which Draw tests for.
    return {"winEffect", {{"confetti", "fireworks"}, {"burst", "aurora"}}, Draw};
}

}  // namespace velmora::packart
