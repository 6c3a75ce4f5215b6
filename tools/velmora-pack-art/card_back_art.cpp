#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace velmora::packart {
namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 272;
constexpr Vec kCentre{96, 136};
constexpr Vec kHalf{92, 132};

Canvas CardBase(Color ground, Color trim) {
    Canvas canvas(kWidth, kHeight);
    canvas.Fill(RoundBox(kCentre, kHalf, 16), Solid(Scale(ground, 0.6f)));
    canvas.Fill(RoundBox(kCentre, {kHalf.x - 3, kHalf.y - 3}, 14),
                [=](Vec p) { return Scale(ground, 1.1f - 0.0018f * p.y); });
    canvas.Fill(BoxBand(kCentre, {kHalf.x - 10, kHalf.y - 10}, 10, 3), Solid(trim));
    return canvas;
}

Canvas Crest() {
    const Color gold{0.95f, 0.78f, 0.35f};
    Canvas canvas = CardBase({0.62f, 0.1f, 0.14f}, gold);
    auto inside = RoundBox(kCentre, {kHalf.x - 16, kHalf.y - 16}, 8);
    canvas.Fill(
        Intersect(inside, [](Vec p) { return std::abs(std::fmod(p.x + p.y, 18.0f) - 9) - 1.0f; }),
        Solid({1, 1, 1, 0.08f}));
    auto shield = Union(RoundBox({96, 120}, {38, 30}, 6), Star({96, 150}, 3, 44, 20, 1.5708f));
    canvas.Fill([&](Vec p) { return shield(p) - 4; }, Solid({0.3f, 0.05f, 0.07f}));
    canvas.Fill(shield, Solid(gold));
    canvas.Fill(Star({96, 128}, 5, 20, 8, -1.5708f), Solid({0.62f, 0.1f, 0.14f}));
    return canvas;
}

Canvas Lattice() {
    const Color gold{0.9f, 0.78f, 0.45f};
    Canvas canvas = CardBase({0.1f, 0.16f, 0.38f}, gold);
    auto inside = RoundBox(kCentre, {kHalf.x - 16, kHalf.y - 16}, 8);
    canvas.Fill(Intersect(inside,
                          [](Vec p) {
                              const float a = std::abs(std::fmod(p.x + p.y + 600, 24.0f) - 12);
                              const float b = std::abs(std::fmod(p.x - p.y + 600, 24.0f) - 12);
                              return std::min(a, b) - 0.9f;
                          }),
                Solid(WithAlpha(gold, 0.55f)));
    canvas.Fill(Circle(kCentre, 30), Solid({0.1f, 0.16f, 0.38f}));
    canvas.Fill(Ring(kCentre, 30, 4), Solid(gold));
    canvas.Fill(Star(kCentre, 4, 20, 6), Solid(gold));
    return canvas;
}

Canvas NeonWave() {
    Canvas canvas = CardBase({0.05f, 0.05f, 0.09f}, {0.3f, 0.95f, 1.0f});
    for (int i = 0; i < 5; ++i) {
        const float base = 70 + i * 33.0f;
        const Color color = i % 2 ? Color{1.0f, 0.3f, 0.85f} : Color{0.25f, 0.95f, 1.0f};
        auto wave = Intersect(RoundBox(kCentre, {kHalf.x - 16, kHalf.y - 16}, 8), [=](Vec p) {
            return std::abs(p.y - base - 12 * std::sin(p.x * 0.06f + i)) - 1.5f;
        });
        canvas.Glow(wave, WithAlpha(color, 0.6f), 4);
        canvas.Fill(wave, Solid(Mix(color, {1, 1, 1}, 0.4f)));
    }
    return canvas;
}

}  // namespace

std::vector<ArtItem> CardBackArt() {
    return {
        {"skins-classic", "cardback/cardback_crest.png", Crest},
        {"skins-classic", "cardback/cardback_lattice.png", Lattice},
        {"skins-neon", "cardback/cardback_neon_wave.png", NeonWave},
    };
}

}  // namespace velmora::packart
