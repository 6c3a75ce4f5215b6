/*
 * Draws the four board grounds, two plain and two neon. Draw picks one from the style's neon flag
 * and motif number, and each painter lays its layers from back to front, so the order of the Fill
 * and Glow calls decides what covers what.
 */
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace velmora::packart {
namespace {

constexpr int kSize = 512;
// Half of kSize each way; the two must change together.
constexpr Vec kCentre{256, 256};

// The board's ground: the game draws its cells, lanes and yards over it, so the ground
// stays calm in the middle and carries its character at the rim.
Canvas Wood(const Style& s) {
    Canvas canvas(kSize, kSize);
    canvas.Fill(Everywhere(), [=](Vec p) {
        // The noise is stretched along x (90 against 14), so the grain runs across the picture in
        // uneven bands.
        const float grain = std::sin(p.y * 0.05f + Turbulence({p.x / 90, p.y / 14}, s.seed) * 8);
        return Mix(s.Hsv(0, 0.7f, 0.36f), s.Hsv(0.01f, 0.65f, 0.5f), 0.5f + 0.5f * grain);
    });
    canvas.Fill(RoundBox(kCentre, {228, 228}, 18), Solid(s.Hsv(0, 0.7f, 0.2f)));
    // Six pixels smaller on each side than the dark box below, which stays visible as an edge.
    canvas.Fill(RoundBox(kCentre, {222, 222}, 14), [=](Vec p) {
        const float grain = Turbulence({p.x / 60, p.y / 60}, s.seed + 9);
        return Mix(s.Hsv(0.02f, 0.22f, 0.93f), s.Hsv(0.02f, 0.3f, 0.86f), grain);
    });
    canvas.Fill(Ring(kCentre, 60, 3), Solid(s.Hsv(0, 0.65f, 0.55f, 0.6f)));
    return canvas;
}

Canvas Marble(const Style& s) {
    Canvas canvas(kSize, kSize);
    canvas.Fill(Everywhere(), [=](Vec p) {
        const float t = Turbulence({p.x / 70, p.y / 70}, s.seed);
        // The absolute sine reaches zero along thin lines. The power of 0.25 below lifts the rest
        // towards the light colour (0.5 becomes 0.84), so only narrow dark veins remain.
        const float vein = std::abs(std::sin((p.x * 0.6f + p.y) * 0.018f + t * 7));
        return Mix(s.Hsv(0.5f, 0.08f, 0.64f), s.Hsv(0.5f, 0.02f, 0.98f), std::pow(vein, 0.25f));
    });
    const Color metal = s.Hsv(0.02f, 0.65f, 0.85f);
    canvas.Fill(BoxBand(kCentre, {236, 236}, 10, 8), Solid(metal));
    canvas.Fill(BoxBand(kCentre, {222, 222}, 8, 2), Solid(Scale(metal, 0.85f)));
    canvas.Fill(Star(kCentre, 8, 48, 22), Solid(WithAlpha(metal, 0.5f)));
    return canvas;
}

Canvas NeonSky(const Style& s) {
    Canvas canvas(kSize, kSize);
    canvas.Fill(Everywhere(), [=](Vec p) {
        // The corners lie about 362 pixels from the centre, so the fade to near black ends there.
        const float r = Length(p - kCentre) / 360;
        return Mix(s.Hsv(0, 0.7f, 0.2f), Color{0.02f, 0.02f, 0.06f}, r);
    });
    return canvas;
}

// The glow goes first so the bright line stays sharp on top of it.
void NeonRim(Canvas& canvas, Color color) {
    auto rim = BoxBand(kCentre, {238, 238}, 20, 3);
    canvas.Glow(rim, WithAlpha(color, 0.8f), 8);
    canvas.Fill(rim, Solid(Mix(color, {1, 1, 1}, 0.6f)));
}

// A street grid of light with a halo in the middle.
Canvas Grid(const Style& s) {
    Canvas canvas = NeonSky(s);
    // A distance to the nearest grid line, negative on it. At x = 0.5 and x = 31.5 it is 0, which
    // Fill covers by half, and at 1.5 it is 1, which stays clear: a faint line every 32 pixels.
    auto grid = [](Vec p) {
        const float gx = std::abs(std::fmod(p.x, 32.0f) - 16);
        const float gy = std::abs(std::fmod(p.y, 32.0f) - 16);
        return 15.5f - std::max(gx, gy);
    };
    canvas.Fill(grid, Solid(s.Hsv(0, 0.7f, 1, 0.35f)));
    NeonRim(canvas, s.Hsv(0.3f, 0.8f, 1));
    auto halo = Ring(kCentre, 70, 2);
    canvas.Glow(halo, s.Hsv(-0.1f, 0.8f, 1, 0.7f), 6);
    canvas.Fill(halo, Solid(s.Hsv(-0.1f, 0.2f, 1)));
    return canvas;
}

// Deep space: scattered stars and rings around a dark middle.
Canvas Void(const Style& s) {
    Canvas canvas = NeonSky(s);
    for (int i = 0; i < 140; ++i) {
        // The second argument of Hash separates a star's draws for x, y, size and opacity.
        const Vec at{Hash(i, 1, s.seed) * kSize, Hash(i, 2, s.seed) * kSize};
        const float size = 0.6f + Hash(i, 3, s.seed) * 1.6f;
        canvas.Fill(Circle(at, size), Solid({1, 1, 1, 0.35f + 0.5f * Hash(i, 4, s.seed)}));
    }
    for (int ring = 0; ring < 3; ++ring) {
        // Radii 120, 170 and 220, each with its hue shifted a little further.
        auto orbit = Ring(kCentre, 120 + ring * 50.0f, 1.5f);
        canvas.Glow(orbit, s.Hsv(ring * 0.12f, 0.8f, 1, 0.35f), 5);
        canvas.Fill(orbit, Solid(s.Hsv(ring * 0.12f, 0.4f, 1, 0.6f)));
    }
    NeonRim(canvas, s.Hsv(0, 0.8f, 1));
    return canvas;
}

// Any motif other than 0 gives the second design of the family.
Canvas Draw(const Style& s) {
    if (s.neon) return s.motif == 0 ? Grid(s) : Void(s);
    return s.motif == 0 ? Wood(s) : Marble(s);
}

}  // namespace

// The names follow the order in Draw: motif 0 is walnut or city, the other marble or void.
KindArt BoardArt() {
    return {"board", {{"walnut", "marble"}, {"city", "void"}}, Draw};
}

}  // namespace velmora::packart
