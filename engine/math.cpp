/*
 * Computes rectangle overlap, rotation and the inverse of an affine map.
 */
#include "engine/math.hpp"

#include <numbers>

namespace velmora::engine {

RectF Intersect(const RectF& a, const RectF& b) {
    float x0 = std::max(a.x, b.x);
    float y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width);
    float y1 = std::min(a.y + a.height, b.y + b.height);
    // Disjoint inputs give a negative extent, clamped to 0: x spans 0..2 and 5..6 give x0 = 5, x1
    // = 2, width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Affine2 Affine2::Rotate(float degrees) {
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(r);
    float sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

bool Affine2::Invert(Affine2& out) const {
    float det = a * d - b * c;
    // On failure `out` is left untouched.
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    // Scale 2 with tx = 6 inverts to scale 0.5 with tx = -3.
    out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    return true;
}

}  // namespace velmora::engine
