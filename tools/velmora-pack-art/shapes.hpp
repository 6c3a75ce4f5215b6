/*
 * Builds outlines as small closures that map a point to a distance, and supplies the hash-based
 * noise. The builders capture their arguments by value, so a shape stays usable after the call
 * that made it and can be nested in Union, Intersect and Subtract, which merge two distances with
 * min and max. Hash feeds ValueNoise, and Turbulence adds up several scales of that. Nothing keeps
 * state, so equal input gives equal output in whatever order points are asked for.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "canvas.hpp"

// Signed distances (pixels, negative inside) of the shapes the pictures are made of, and a
// repeatable value noise for wood and marble.
namespace velmora::packart {

inline auto Circle(Vec centre, float radius) {
    return [=](Vec p) { return Length(p - centre) - radius; };
}
inline auto Ring(Vec centre, float radius, float width) {
    // The stroke is centred on the radius: radius 48 and width 2 cover 47 to 49.
    return [=](Vec p) { return std::abs(Length(p - centre) - radius) - width / 2; };
}
inline float RoundBoxDistance(Vec p, Vec centre, Vec half, float corner) {
    // `half` includes the rounding: the box is first shrunk by `corner`, and the final subtraction
    // grows it back with round corners.
    const float qx = std::abs(p.x - centre.x) - half.x + corner;
    const float qy = std::abs(p.y - centre.y) - half.y + corner;
    const float outside = Length(Vec{std::max(qx, 0.0f), std::max(qy, 0.0f)});
    return outside + std::min(std::max(qx, qy), 0.0f) - corner;
}
inline auto RoundBox(Vec centre, Vec half, float corner) {
    return [=](Vec p) { return RoundBoxDistance(p, centre, half, corner); };
}
// A band between two nested rounded boxes: a frame.
inline auto BoxBand(Vec centre, Vec half, float corner, float width) {
    return [=](Vec p) {
        const float d = RoundBoxDistance(p, centre, half, corner);
        // The band lies inward of the outer edge, where d runs from -width to 0.
        return std::max(d, -d - width);
    };
}
// An ellipse (a close approximation of its distance, good for anti-aliased edges).
inline auto Ellipse(Vec centre, Vec radii) {
    return [=](Vec p) {
        const float nx = (p.x - centre.x) / radii.x;
        const float ny = (p.y - centre.y) / radii.y;
        return (std::sqrt(nx * nx + ny * ny) - 1) * std::min(radii.x, radii.y);
    };
}
// A star with `points` points between the inner and the outer radius.
inline auto Star(Vec centre, int points, float outer, float inner, float turn = 0) {
    return [=](Vec p) {
        const Vec d = p - centre;
        const float sector = 2 * std::numbers::pi_v<float> / points;
        float angle = std::atan2(d.y, d.x) - turn;
        // fmod keeps the sign of its input, so whole sectors are added first; the angle then lies
        // within half a sector of zero.
        angle = std::fmod(angle + 100 * sector, sector) - sector / 2;
        // The edge falls linearly from `outer` mid-sector to `inner` at the sector borders: 74 and
        // 34 give 54 halfway.
        const float edge =
            inner +
            (outer - inner) * (std::abs(angle) < 1e-6f ? 1 : 1 - std::abs(angle) / (sector / 2));
        return (Length(d) - edge) * 0.8f;
    };
}
// A line segment of a width.
inline auto Segment(Vec a, Vec b, float width) {
    return [=](Vec p) {
        const Vec pa = p - a;
        const Vec ba = b - a;
        // Clamping the projection to the ends gives round caps. `a` and `b` must differ, as their
        // squared distance is the divisor.
        const float t =
            std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
        return Length(Vec{pa.x - ba.x * t, pa.y - ba.y * t}) - width / 2;
    };
}
template <class A, class B>
auto Union(A a, B b) {
    return [=](Vec p) { return std::min(a(p), b(p)); };
}
template <class A, class B>
auto Intersect(A a, B b) {
    return [=](Vec p) { return std::max(a(p), b(p)); };
}
template <class A, class B>
auto Subtract(A a, B b) {
    // Negating b swaps its inside and outside.
    return [=](Vec p) { return std::max(a(p), -b(p)); };
}
inline auto Everywhere() {
    return [](Vec) { return -1000.0f; };
}
inline auto Solid(Color c) {
    return [=](Vec) { return c; };
}

inline float Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 24 bits fit a float exactly, so the result covers 0 to 1, both included.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / static_cast<float>(0xffffff);
}
inline float ValueNoise(Vec p, std::uint32_t seed) {
    // floor, unlike a plain cast, also rounds negatives down: -0.3 falls in cell -1 with fraction
    // 0.7.
    const int x = static_cast<int>(std::floor(p.x));
    const int y = static_cast<int>(std::floor(p.y));
    const float fx = p.x - x;
    const float fy = p.y - y;
    const float sx = fx * fx * (3 - 2 * fx);
    const float sy = fy * fy * (3 - 2 * fy);
    const float top = Hash(x, y, seed) + (Hash(x + 1, y, seed) - Hash(x, y, seed)) * sx;
    const float bottom =
        Hash(x, y + 1, seed) + (Hash(x + 1, y + 1, seed) - Hash(x, y + 1, seed)) * sx;
    return top + (bottom - top) * sy;
}
// Four octaves of value noise, 0 to 1.
inline float Turbulence(Vec p, std::uint32_t seed) {
    float sum = 0;
    float weight = 0.5f;
    for (int octave = 0; octave < 4; ++octave) {
        sum += ValueNoise(p, seed + octave) * weight;
        p = {p.x * 2.03f, p.y * 2.03f};
        weight *= 0.5f;
    }
    // The weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375.
    return sum / 0.9375f;
}

}  // namespace velmora::packart
