#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace velmora::packart {
namespace {

constexpr int kSize = 512;
constexpr Vec kCentre{256, 256};

// The board's ground: the game draws its cells, lanes and yards over it, so the ground
// stays calm in the middle and carries its character at the rim.
Canvas Walnut() {
    Canvas canvas(kSize, kSize);
    canvas.Fill(Everywhere(), [](Vec p) {
        const float grain = std::sin(p.y * 0.05f + Turbulence({p.x / 90, p.y / 14}, 21) * 8);
        return Mix(Color{0.36f, 0.22f, 0.12f}, Color{0.5f, 0.32f, 0.18f}, 0.5f + 0.5f * grain);
    });
    canvas.Fill(RoundBox(kCentre, {228, 228}, 18), Solid({0.2f, 0.12f, 0.06f}));
    canvas.Fill(RoundBox(kCentre, {222, 222}, 14), [](Vec p) {
        const float grain = Turbulence({p.x / 60, p.y / 60}, 5);
        return Mix(Color{0.93f, 0.86f, 0.72f}, Color{0.86f, 0.77f, 0.6f}, grain);
    });
    canvas.Fill(Ring(kCentre, 60, 3), Solid({0.55f, 0.36f, 0.2f, 0.6f}));
    return canvas;
}

Canvas Marble() {
    Canvas canvas(kSize, kSize);
    canvas.Fill(Everywhere(), [](Vec p) {
        const float t = Turbulence({p.x / 70, p.y / 70}, 31);
        const float vein = std::abs(std::sin((p.x * 0.6f + p.y) * 0.018f + t * 7));
        return Mix(Color{0.62f, 0.62f, 0.66f}, Color{0.97f, 0.97f, 0.98f}, std::pow(vein, 0.25f));
    });
    canvas.Fill(BoxBand(kCentre, {236, 236}, 10, 8), Solid({0.85f, 0.68f, 0.3f}));
    canvas.Fill(BoxBand(kCentre, {222, 222}, 8, 2), Solid({0.75f, 0.57f, 0.22f}));
    canvas.Fill(Star(kCentre, 8, 48, 22), Solid({0.85f, 0.68f, 0.3f, 0.5f}));
    return canvas;
}

Canvas NeonGrid() {
    Canvas canvas(kSize, kSize);
    canvas.Fill(Everywhere(), [](Vec p) {
        const float r = Length(p - kCentre) / 360;
        return Mix(Color{0.08f, 0.06f, 0.2f}, Color{0.02f, 0.02f, 0.06f}, r);
    });
    auto grid = [](Vec p) {
        const float gx = std::abs(std::fmod(p.x, 32.0f) - 16);
        const float gy = std::abs(std::fmod(p.y, 32.0f) - 16);
        return 15.5f - std::max(gx, gy);
    };
    canvas.Fill(grid, Solid({0.3f, 0.4f, 1.0f, 0.35f}));
    auto rim = BoxBand(kCentre, {238, 238}, 20, 3);
    canvas.Glow(rim, {1.0f, 0.2f, 0.8f, 0.8f}, 8);
    canvas.Fill(rim, Solid({1.0f, 0.7f, 0.95f}));
    auto halo = Ring(kCentre, 70, 2);
    canvas.Glow(halo, {0.2f, 0.95f, 1.0f, 0.7f}, 6);
    canvas.Fill(halo, Solid({0.8f, 1.0f, 1.0f}));
    return canvas;
}

}  // namespace

std::vector<ArtItem> BoardArt() {
    return {
        {"skins-classic", "board/board_walnut.png", Walnut},
        {"skins-classic", "board/board_marble.png", Marble},
        {"skins-neon", "board/board_neon_grid.png", NeonGrid},
    };
}

}  // namespace velmora::packart
