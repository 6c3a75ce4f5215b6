#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace velmora::packart {
namespace {

constexpr int kSize = 192;
constexpr Vec kCentre{96, 96};
constexpr Vec kHalf{90, 90};

auto Band(float inset, float width) {
    return BoxBand(kCentre, {kHalf.x - inset, kHalf.y - inset}, 26 - inset * 0.5f, width);
}

void Corners(Canvas& canvas, float radius, Color color, bool diamond) {
    for (const Vec corner : {Vec{22, 22}, Vec{170, 22}, Vec{22, 170}, Vec{170, 170}}) {
        if (diamond) {
            canvas.Fill(Star(corner, 4, radius, radius * 0.45f, 0.785f), Solid(color));
        } else {
            canvas.Fill(Circle(corner, radius + 1.5f), Solid({0.2f, 0.14f, 0.08f}));
            canvas.Fill(Circle(corner, radius), [=](Vec p) {
                return Scale(color, 1.25f - 0.025f * (p.y - corner.y + radius));
            });
        }
    }
}

Canvas Gold() {
    Canvas canvas(kSize, kSize);
    canvas.Fill(Band(0, 22), Solid({0.35f, 0.24f, 0.06f}));
    canvas.Fill(Band(2, 18), [](Vec p) {
        const float sheen = 0.5f + 0.5f * std::sin((p.x + p.y) * 0.05f);
        return Mix(Color{0.85f, 0.62f, 0.18f}, Color{1.0f, 0.9f, 0.55f}, sheen);
    });
    canvas.Fill(Band(8, 2.5f), Solid({0.55f, 0.38f, 0.08f}));
    Corners(canvas, 9, {0.9f, 0.25f, 0.3f}, true);
    return canvas;
}

Canvas Oak() {
    Canvas canvas(kSize, kSize);
    canvas.Fill(Band(0, 24), Solid({0.2f, 0.12f, 0.06f}));
    canvas.Fill(Band(2, 20), [](Vec p) {
        const float grain = std::sin(p.x * 0.09f + Turbulence({p.x / 30, p.y / 6}, 11) * 9);
        return Mix(Color{0.55f, 0.34f, 0.17f}, Color{0.72f, 0.5f, 0.28f}, 0.5f + 0.5f * grain);
    });
    Corners(canvas, 7, {0.85f, 0.68f, 0.35f}, false);
    return canvas;
}

Canvas NeonLine(Color color) {
    Canvas canvas(kSize, kSize);
    canvas.Fill(Band(0, 22), Solid({0.05f, 0.05f, 0.1f, 0.92f}));
    auto line = Band(6, 3);
    canvas.Glow(line, WithAlpha(color, 0.8f), 4);
    canvas.Fill(line, Solid(Mix(color, {1, 1, 1}, 0.55f)));
    auto inner = Band(15, 1.5f);
    canvas.Glow(inner, WithAlpha(color, 0.5f), 3);
    canvas.Fill(inner, Solid(color));
    return canvas;
}

Canvas NeonCyan() {
    Canvas canvas = NeonLine({0.2f, 0.95f, 1.0f});
    return canvas;
}

Canvas NeonMagenta() {
    Canvas canvas = NeonLine({1.0f, 0.25f, 0.85f});
    Corners(canvas, 9, {1.0f, 0.7f, 0.95f}, true);
    return canvas;
}

}  // namespace

std::vector<ArtItem> FrameArt() {
    return {
        {"skins-classic", "frame/frame_gold.png", Gold},
        {"skins-classic", "frame/frame_oak.png", Oak},
        {"skins-neon", "frame/frame_neon_cyan.png", NeonCyan},
        {"skins-neon", "frame/frame_neon_magenta.png", NeonMagenta},
    };
}

}  // namespace velmora::packart
