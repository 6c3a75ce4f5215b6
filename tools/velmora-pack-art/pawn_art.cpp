/*
 * Paints 128 by 128 pawns, four designs for plain styles and two for neon ones. Each design gives
 * DrawPawn a pattern, a function from a point to a colour, and DrawPawn sets it into the shared
 * Silhouette with a shadow, outline, shading and gloss. Crown alone paints more afterwards. The
 * distances returned by the shape functions are negative inside, which lets DrawPawn grow or
 * shrink the silhouette by adding a constant.
 */
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace velmora::packart {
namespace {

constexpr int kSize = 128;
constexpr Color kOutline{0.16f, 0.13f, 0.12f, 1};

// The pawn's silhouette: a head, a bell-shaped body and a broad foot.
auto Silhouette() {
    auto head = Circle({64, 34}, 19);
    // The box cuts the ellipse flat at y 54 and y 114; the collar and the foot overlap both cuts
    // and hide them.
    auto body = Intersect(Ellipse({64, 86}, {30, 36}), RoundBox({64, 84}, {34, 30}, 4));
    auto collar = RoundBox({64, 56}, {17, 5}, 4);
    auto foot = RoundBox({64, 110}, {40, 9}, 8);
    return Union(Union(head, collar), Union(body, foot));
}

// Light from the upper left: brighter there, darker towards the lower right.
Color Shade(Color base, Vec p) {
    // Brightness is 1.12 at (30, 20) and about 0.7 at (94, 120). The clamp stops it from rising
    // further at the upper left or sinking below 0.62 at the lower right.
    const float light = 1.12f - 0.0032f * (p.x - 30) - 0.0022f * (p.y - 20);
    return Scale(base, std::clamp(light, 0.62f, 1.12f));
}

// Takes any callable as the pattern and paints in a fixed order: ground shadow, optional glow,
// outline, body, gloss. The rim colour shows only when glowing is set; otherwise the outline is
// kOutline.
template <class Pattern>
Canvas DrawPawn(Color rim, Pattern pattern, bool glowing) {
    Canvas canvas(kSize, kSize);
    auto shape = Silhouette();
    canvas.Fill(Ellipse({64, 120}, {42, 6}), Solid({0, 0, 0, 0.28f}));
    if (glowing) canvas.Glow(shape, WithAlpha(rim, 0.9f), 5);
    canvas.Fill([&](Vec p) { return shape(p) - 2.5f; }, Solid(glowing ? rim : kOutline));
    // The silhouette grows by 2.5 for the outline and shrinks by 0.5 here, which leaves an edge
    // about 3 pixels wide.
    canvas.Fill([&](Vec p) { return shape(p) + 0.5f; },
                [&](Vec p) { return Shade(pattern(p), p); });
    canvas.Fill(Ellipse({56, 27}, {7, 5}), Solid({1, 1, 1, 0.55f}));
    return canvas;
}

// Flames rising from the foot.
Canvas Flame(const Style& s) {
    const Color cream = s.Hsv(0, 0.08f, 1);
    const Color flame = s.Hsv(0, 0.55f, 1);
    return DrawPawn(
        cream,
        [=](Vec p) {
            // The inner sine shifts the outer one by up to 2.2 radians as y changes, so the flames
            // sway instead of standing as straight stripes.
            const float wave = std::sin(p.x * 0.28f + std::sin(p.y * 0.15f) * 2.2f);
            // No flame above y 62 and full strength from y 112. At y 87 the rise is 0.5, so the
            // blend swings between 0.05 and 0.5.
            const float rise = std::clamp((p.y - 62) / 50, 0.0f, 1.0f);
            return Mix(cream, flame, rise * (0.55f + 0.45f * wave));
        },
        false);
}

// Soft stone with veins around the body's middle.
Canvas Veins(const Style& s) {
    const Color pale = s.Hsv(0, 0.05f, 1);
    const Color vein = s.Hsv(0.02f, 0.3f, 0.9f);
    return DrawPawn(
        pale,
        [=, seed = s.seed](Vec p) {
            const float r = Length(p - Vec{64, 80});
            // Rings around (64, 80), pushed out of round by the noise. Squaring the result below
            // thins the veins: a half-strength 0.5 counts as 0.25.
            const float veins =
                0.5f + 0.5f * std::sin(r * 0.55f + Turbulence({p.x / 18, p.y / 18}, seed) * 5);
            return Mix(pale, vein, veins * veins * 0.9f);
        },
        false);
}

// Ivory with metal bands and a crown with a gem.
Canvas Crown(const Style& s) {
    const Color ivory = s.Hsv(0, 0.06f, 1);
    const Color metal = s.Hsv(0.02f, 0.7f, 1);
    Canvas canvas = DrawPawn(
        ivory,
        [=](Vec p) {
            // The bands cover y 52 to 64, around the collar, and y 97 to 103, where the body meets
            // the foot.
            const bool band = std::abs(p.y - 58) < 6 || std::abs(p.y - 100) < 3;
            return band ? metal : ivory;
        },
        false);
    auto crown =
        Union(RoundBox({64, 17}, {13, 4}, 1),
              Union(Star({52, 12}, 3, 8, 2, -1.5708f),
                    Union(Star({64, 9}, 3, 9, 2, -1.5708f), Star({76, 12}, 3, 8, 2, -1.5708f))));
    // Painted after DrawPawn, so the crown lies over the head and takes flat colours without
    // Shade. The wider dark copy must come first to serve as its outline.
    canvas.Fill([&](Vec p) { return crown(p) - 1.5f; }, Solid(kOutline));
    canvas.Fill(crown, Solid(metal));
    canvas.Fill(Circle({64, 17}, 2.5f), Solid(s.Hsv(0.55f, 0.7f, 0.8f)));
    return canvas;
}

// Cut facets like ice.
Canvas Facets(const Style& s) {
    const Color ice = s.Hsv(0, 0.05f, 1);
    const Color facet = s.Hsv(0, 0.3f, 1);
    return DrawPawn(
        ice,
        [=](Vec p) {
            // The 400 keeps x - y positive, as fmod would otherwise return negative remainders.
            // Both a and b run from 0 on a seam to 1 midway between seams.
            const float a = std::abs(std::fmod(p.x + p.y + 400, 22.0f) - 11) / 11;
            const float b = std::abs(std::fmod(p.x - p.y + 400, 22.0f) - 11) / 11;
            // Points within about 1.3 units of a seam in either direction get the strong facet
            // colour; the rest get a faint slope that follows a alone.
            return Mix(ice, facet, std::min(a, b) < 0.12f ? 0.9f : 0.15f * a);
        },
        false);
}

// Dark glass with light rings pulsing out from the middle.
Canvas Pulse(const Style& s) {
    const Color rim = s.Hsv(0, 0.25f, 1);
    const Color light = s.Hsv(0, 0.2f, 1);
    return DrawPawn(
        rim,
        [=](Vec p) {
            const float r = Length(p - Vec{64, 70});
            // One ring for about every 14 pixels of radius; the square below keeps the dark glass
            // wide and the light narrow.
            const float pulse = 0.5f + 0.5f * std::sin(r * 0.45f);
            return Mix(Color{0.12f, 0.12f, 0.16f}, light, pulse * pulse * 0.75f);
        },
        true);
}

// Dark board with lit traces and pads.
Canvas Circuit(const Style& s) {
    const Color trace = s.Hsv(0, 0.15f, 1);
    auto traces = [seed = s.seed](Vec p) {
        const float gx = std::abs(std::fmod(p.x + 400, 16.0f) - 8);
        const float gy = std::abs(std::fmod(p.y + 404, 16.0f) - 8);
        // Each cell of 16 pixels carries one wire, across or down as its hash decides. The
        // whole-number cell position keeps that choice the same for every pixel in the cell.
        const bool alongX =
            Hash(static_cast<int>(p.x / 16), static_cast<int>(p.y / 16), seed) > 0.5f;
        return alongX ? gy : gx;
    };
    return DrawPawn(
        trace,
        [=](Vec p) {
            // Uses the same offsets as traces, so a pad sits where the two possible wires of a
            // cell would cross. Change the offsets in both places together.
            const float pad =
                Length(Vec{std::fmod(p.x + 400, 16.0f) - 8, std::fmod(p.y + 404, 16.0f) - 8});
            const bool lit = traces(p) < 1.3f || pad < 2.5f;
            return lit ? trace : Color{0.1f, 0.12f, 0.14f};
        },
        true);
}

// The numbers follow the two name lists in PawnArt. The last design of each family also takes any
// higher number, so a new name needs a new case.
Canvas Draw(const Style& s) {
    if (s.neon) return s.motif == 0 ? Circuit(s) : Pulse(s);
    switch (s.motif) {
        case 0:
            return Flame(s);
        case 1:
            return Veins(s);
        case 2:
            return Crown(s);
        default:
            return Facets(s);
    }
}

}  // namespace

KindArt PawnArt() {
    return {"pawn", {{"ember", "ivory", "gold", "frost"}, {"volt", "plasma"}}, Draw};
}

}  // namespace velmora::packart
