/*
 * Provides the small value types for 2D layout and drawing: vectors, colours, rectangles and
 * affine maps. All are plain aggregates passed and returned by value, and their operators build
 * new values instead of changing operands. The default Affine2 is the identity, so maps can be
 * built up by multiplication and then applied to points.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace velmora::engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

// Each axis has its own factor, and factors outside 0..1 extrapolate.
inline Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

// Components 0..1, straight (not premultiplied) alpha.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    friend Color operator*(Color p, Color q) {
        return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a};
    }
    friend bool operator==(Color p, Color q) = default;
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// An axis-aligned rectangle; `y` grows upwards in layout space and downwards in screen space.
struct RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width / 2, y + height / 2}; }
    // The left and top-most-value rule is half-open: x = 0, width = 10 contains 0 but not 10, so
    // rectangles sharing an edge never both claim a point.
    bool Contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    friend bool operator==(const RectF&, const RectF&) = default;
};

RectF Intersect(const RectF& a, const RectF& b);

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The product applies `n` first, then `m`. Translate({10, 0}) * Scale({2, 2}) sends (3, 0) to
    // (16, 0); the reverse order sends it to (26, 0).
    friend Affine2 operator*(const Affine2& m, const Affine2& n) {
        return {m.a * n.a + m.c * n.b,          m.b * n.a + m.d * n.b,
                m.a * n.c + m.c * n.d,          m.b * n.c + m.d * n.d,
                m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
    }
    static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 Rotate(float degrees);
    // False when the map is degenerate (a card seen edge-on).
    bool Invert(Affine2& out) const;
};

}  // namespace velmora::engine
