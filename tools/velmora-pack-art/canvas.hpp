#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace velmora::packart {

struct Vec {
    float x = 0;
    float y = 0;
};
inline Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
inline float Length(Vec v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
};
inline Color Mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
inline Color Scale(Color c, float k) {
    return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f),
            std::clamp(c.b * k, 0.0f, 1.0f), c.a};
}
inline Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// A picture drawn in layers over a clear ground: each layer is a shape given by its signed distance
// in pixels (negative inside), painted with a colour that may vary over the picture, and blended
// over what is there with analytic anti-aliasing (coverage from the distance at the pixel centre).
class Canvas {
  public:
    Canvas(int width, int height)
        : width_(width), height_(height), pixels_(width * height, Color{0, 0, 0, 0}) {}

    int Width() const { return width_; }
    int Height() const { return height_; }

    template <class Shape, class Paint>
    void Fill(Shape shape, Paint paint) {
        ForEachPixel([&](Vec p, Color& pixel) {
            const float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            if (coverage > 0) Blend(pixel, paint(p), coverage);
        });
    }
    // A soft light outside the shape's edge, fading over `radius` pixels.
    template <class Shape>
    void Glow(Shape shape, Color color, float radius) {
        ForEachPixel([&](Vec p, Color& pixel) {
            const float d = std::max(shape(p), 0.0f);
            const float strength = std::exp(-d / radius);
            if (strength > 0.004f) Blend(pixel, color, strength);
        });
    }

    // PNG through SDL2_image; false when it could not be written.
    bool SavePng(const std::filesystem::path& file) const;
    // The picture made smaller, `longest` pixels on its longer side, the aspect kept: each
    // pixel the average of the pixels whose centres it covers, weighted by their alpha.
    Canvas Reduced(int longest) const;

  private:
    template <class Visit>
    void ForEachPixel(Visit visit) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                visit(Vec{x + 0.5f, y + 0.5f}, pixels_[y * width_ + x]);
            }
        }
    }
    // Non-premultiplied "over".
    static void Blend(Color& under, Color over, float coverage) {
        const float a = std::clamp(over.a * coverage, 0.0f, 1.0f);
        const float outA = a + under.a * (1 - a);
        if (outA <= 0) return;
        auto channel = [&](float top, float bottom) {
            return (top * a + bottom * under.a * (1 - a)) / outA;
        };
        under = {channel(over.r, under.r), channel(over.g, under.g), channel(over.b, under.b),
                 outA};
    }

    int width_;
    int height_;
    std::vector<Color> pixels_;
};

}  // namespace velmora::packart
