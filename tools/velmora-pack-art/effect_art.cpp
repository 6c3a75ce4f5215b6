/*
 * Draws two fixed 256 by 256 pictures, a scatter of coloured strips around a star and three bursts
 * of rays. Neither takes a Style: colours come from kParty and the star's own constant, and
 * scattered positions from Hash with constant arguments. EffectArt ties each drawing to its pack
 * and its path there.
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

const Color kParty[] = {{1.0f, 0.3f, 0.35f},
                        {1.0f, 0.82f, 0.2f},
                        {0.3f, 0.85f, 0.45f},
                        {0.3f, 0.6f, 1.0f},
                        {0.85f, 0.4f, 1.0f}};

Canvas Confetti() {
    Canvas canvas(kSize, kSize);
    for (int i = 0; i < 70; ++i) {
        // The second argument of Hash keeps the angle, reach and tilt of one strip independent of
        // each other; reusing a number would tie two of them together.
        const float angle = Hash(i, 1, 41) * kTurn;
        // The reach starts at 30, past the star's outer radius of 26, so the strips are centred
        // outside the star.
        const float reach = 30 + Hash(i, 2, 41) * 90;
        const Vec at{kCentre.x + std::cos(angle) * reach, kCentre.y + std::sin(angle) * reach};
        const float tilt = Hash(i, 3, 41) * kTurn;
        const Vec along{std::cos(tilt) * 6, std::sin(tilt) * 6};
        const Color color = kParty[i % 5];
        canvas.Fill(Segment({at.x - along.x, at.y - along.y}, {at.x + along.x, at.y + along.y}, 5),
                    Solid(color));
    }
    canvas.Fill(Star(kCentre, 5, 26, 11, -1.5708f), Solid({1.0f, 0.86f, 0.3f}));
    return canvas;
}

Canvas Fireworks() {
    Canvas canvas(kSize, kSize);
    const Vec bursts[] = {{128, 118}, {70, 70}, {190, 80}};
    for (int b = 0; b < 3; ++b) {
        const float size = b == 0 ? 100 : 52;
        // Steps by two through the table, so the bursts take entries 0, 2 and 4.
        const Color color = kParty[(b * 2) % 5];
        for (int ray = 0; ray < 16; ++ray) {
            // Rays stand a sixteenth of a turn apart, and each burst is turned 0.2 radians further
            // than the one before so that their rays don't line up.
            const float angle = ray * kTurn / 16 + b * 0.2f;
            const Vec tip{bursts[b].x + std::cos(angle) * size,
                          bursts[b].y + std::sin(angle) * size};
            // Trails begin at 45 percent of the reach, which leaves the burst's middle open: the
            // large one runs from 45 to 100 pixels out.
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

}  // namespace

std::vector<ArtItem> EffectArt() {
    return {
        {"skins-classic", "effect/effect_confetti.png", Confetti},
        {"skins-neon", "effect/effect_fireworks.png", Fireworks},
    };
}

}  // namespace velmora::packart
