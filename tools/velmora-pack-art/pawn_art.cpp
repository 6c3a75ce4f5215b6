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
    auto body = Intersect(Ellipse({64, 86}, {30, 36}), RoundBox({64, 84}, {34, 30}, 4));
    auto collar = RoundBox({64, 56}, {17, 5}, 4);
    auto foot = RoundBox({64, 110}, {40, 9}, 8);
    return Union(Union(head, collar), Union(body, foot));
}

// Light from the upper left: brighter there, darker towards the lower right.
Color Shade(Color base, Vec p) {
    const float light = 1.12f - 0.0032f * (p.x - 30) - 0.0022f * (p.y - 20);
    return Scale(base, std::clamp(light, 0.62f, 1.12f));
}

template <class Pattern>
Canvas DrawPawn(Color base, Pattern pattern, bool glowing) {
    Canvas canvas(kSize, kSize);
    auto shape = Silhouette();
    canvas.Fill(Ellipse({64, 120}, {42, 6}), Solid({0, 0, 0, 0.28f}));
    if (glowing) canvas.Glow(shape, WithAlpha(base, 0.9f), 5);
    canvas.Fill([&](Vec p) { return shape(p) - 2.5f; }, Solid(glowing ? base : kOutline));
    canvas.Fill([&](Vec p) { return shape(p) + 0.5f; },
                [&](Vec p) { return Shade(pattern(p), p); });
    canvas.Fill(Ellipse({56, 27}, {7, 5}), Solid({1, 1, 1, 0.55f}));
    return canvas;
}

Canvas Ember() {
    const Color cream{1.0f, 0.94f, 0.86f};
    const Color flame{1.0f, 0.62f, 0.38f};
    return DrawPawn(
        cream,
        [=](Vec p) {
            const float wave = std::sin(p.x * 0.28f + std::sin(p.y * 0.15f) * 2.2f);
            const float rise = std::clamp((p.y - 62) / 50, 0.0f, 1.0f);
            return Mix(cream, flame, rise * (0.55f + 0.45f * wave));
        },
        false);
}

Canvas Frost() {
    const Color ice{0.9f, 0.97f, 1.0f};
    const Color facet{0.7f, 0.86f, 1.0f};
    return DrawPawn(
        ice,
        [=](Vec p) {
            const float a = std::abs(std::fmod(p.x + p.y + 400, 22.0f) - 11) / 11;
            const float b = std::abs(std::fmod(p.x - p.y + 400, 22.0f) - 11) / 11;
            return Mix(ice, facet, std::min(a, b) < 0.12f ? 0.9f : 0.15f * a);
        },
        false);
}

Canvas Royal() {
    const Color ivory{1.0f, 0.97f, 0.9f};
    const Color gold{1.0f, 0.8f, 0.3f};
    Canvas canvas = DrawPawn(
        ivory,
        [=](Vec p) {
            const bool band = std::abs(p.y - 58) < 6 || std::abs(p.y - 100) < 3;
            return band ? gold : ivory;
        },
        false);
    auto crown =
        Union(RoundBox({64, 17}, {13, 4}, 1),
              Union(Star({52, 12}, 3, 8, 2, -1.5708f),
                    Union(Star({64, 9}, 3, 9, 2, -1.5708f), Star({76, 12}, 3, 8, 2, -1.5708f))));
    canvas.Fill([&](Vec p) { return crown(p) - 1.5f; }, Solid(kOutline));
    canvas.Fill(crown, Solid(gold));
    canvas.Fill(Circle({64, 17}, 2.5f), Solid({0.85f, 0.2f, 0.3f}));
    return canvas;
}

Canvas Jade() {
    const Color pale{0.93f, 1.0f, 0.95f};
    const Color jade{0.62f, 0.9f, 0.74f};
    return DrawPawn(
        pale,
        [=](Vec p) {
            const float r = Length(p - Vec{64, 80});
            const float veins =
                0.5f + 0.5f * std::sin(r * 0.55f + Turbulence({p.x / 18, p.y / 18}, 7) * 5);
            return Mix(pale, jade, veins * 0.8f);
        },
        false);
}

Canvas NeonPulse() {
    const Color rim{0.85f, 1.0f, 1.0f};
    return DrawPawn(
        rim,
        [](Vec p) {
            const float r = Length(p - Vec{64, 70});
            const float pulse = 0.5f + 0.5f * std::sin(r * 0.45f);
            return Mix(Color{0.12f, 0.12f, 0.16f}, Color{0.75f, 0.95f, 1.0f}, pulse * pulse * 0.7f);
        },
        true);
}

Canvas NeonCircuit() {
    const Color trace{0.9f, 1.0f, 0.9f};
    auto traces = [](Vec p) {
        const float gx = std::abs(std::fmod(p.x + 400, 16.0f) - 8);
        const float gy = std::abs(std::fmod(p.y + 404, 16.0f) - 8);
        const bool alongX = Hash(static_cast<int>(p.x / 16), static_cast<int>(p.y / 16), 3) > 0.5f;
        return alongX ? gy : gx;
    };
    return DrawPawn(
        trace,
        [=](Vec p) {
            const float pad =
                Length(Vec{std::fmod(p.x + 400, 16.0f) - 8, std::fmod(p.y + 404, 16.0f) - 8});
            const bool lit = traces(p) < 1.3f || pad < 2.5f;
            return lit ? trace : Color{0.1f, 0.13f, 0.12f};
        },
        true);
}

}  // namespace

std::vector<ArtItem> PawnArt() {
    return {
        {"skins-classic", "pawn/pawn_ember.png", Ember},
        {"skins-classic", "pawn/pawn_frost.png", Frost},
        {"skins-classic", "pawn/pawn_royal.png", Royal},
        {"skins-classic", "pawn/pawn_jade.png", Jade},
        {"skins-neon", "pawn/pawn_neon_pulse.png", NeonPulse},
        {"skins-neon", "pawn/pawn_neon_circuit.png", NeonCircuit},
    };
}

}  // namespace velmora::packart
