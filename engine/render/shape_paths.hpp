#pragma once

#include <span>

#include "engine/math.hpp"
#include "engine/render/blend_mode.hpp"

namespace velmora::engine {

class Renderer;

// Draws without blending while it lives, when the colour is opaque: the software renderer
// blends pixel by pixel, and an opaque colour needs none of it.
class OpaqueScope {
  public:
    OpaqueScope(Renderer& renderer, bool opaque);
    OpaqueScope(Renderer& renderer, Color color) : OpaqueScope(renderer, color.a >= 1.0f) {}
    ~OpaqueScope();
    OpaqueScope(const OpaqueScope&) = delete;
    OpaqueScope& operator=(const OpaqueScope&) = delete;

  private:
    Renderer& renderer_;
    BlendMode outer_;
};

// The filled shapes of the shape widget and of every picture drawn in code, kept cheap for
// the software renderer: triangles have small bounding boxes (it scans each one's whole
// box, so a fan from one rim point across a large shape costs many times its area), and
// opaque colours are written without blending.
void FillRect(Renderer& renderer, const Affine2& world, const RectF& rect, Color color);
void FillPolygon(Renderer& renderer, const Affine2& world, std::span<const Vec2> convexOutline,
                 Color color);
void FillEllipse(Renderer& renderer, const Affine2& world, Vec2 centre, Vec2 radii, Color color);
// A rectangle body and four corner fans; an axis-aligned body takes the fast fill path.
void FillRoundedRect(Renderer& renderer, const Affine2& world, const RectF& rect, float radius,
                     Color color);

}  // namespace velmora::engine
