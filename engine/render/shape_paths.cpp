/*
 * Builds filled shapes out of the renderer's two primitives, the rectangle and the convex fan. The
 * public functions set up an OpaqueScope, then pass the shape on or cut it into pieces, with round
 * parts going through FillArc. Blending is fixed when a draw is recorded, so the scope need only
 * last for the call.
 */
#include "engine/render/shape_paths.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/render/renderer.hpp"

namespace velmora::engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kEllipseSegments = 48;
constexpr int kCornerSegments = 8;

// A fan around `centre` over the arc from `from` to `to` radians.
void FillArc(Renderer& renderer, const Affine2& world, Vec2 centre, Vec2 radii, float from,
             float to, int segments, Color color) {
    // The centre and segments + 1 rim points: 50 for an ellipse, within the 128 that FillConvex
    // accepts. More than kEllipseSegments segments would overrun the array.
    std::array<Vec2, kEllipseSegments + 2> points;
    points[0] = centre;
    // Both ends of the arc are included; over a full turn the last point meets the first and
    // closes the shape.
    for (int i = 0; i <= segments; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
        points[static_cast<size_t>(i) + 1] = {centre.x + std::cos(a) * radii.x,
                                              centre.y + std::sin(a) * radii.y};
    }
    renderer.FillConvex(
        world, std::span<const Vec2>(points.data(), static_cast<size_t>(segments) + 2), color);
}

}  // namespace

OpaqueScope::OpaqueScope(Renderer& renderer, bool opaque)
    : renderer_(renderer), outer_(renderer.GetBlendMode()) {
    if (opaque) renderer_.SetBlendMode(BlendMode::Replace);
}

OpaqueScope::~OpaqueScope() {
    // Put back in either case; when the colour was not opaque this sets the mode it already had.
    renderer_.SetBlendMode(outer_);
}

void FillRect(Renderer& renderer, const Affine2& world, const RectF& rect, Color color) {
    OpaqueScope opaque(renderer, color);
    renderer.FillRect(world, rect, color);
}

void FillPolygon(Renderer& renderer, const Affine2& world, std::span<const Vec2> convexOutline,
                 Color color) {
    OpaqueScope opaque(renderer, color);
    renderer.FillConvex(world, convexOutline, color);
}

void FillEllipse(Renderer& renderer, const Affine2& world, Vec2 centre, Vec2 radii, Color color) {
    OpaqueScope opaque(renderer, color);
    FillArc(renderer, world, centre, radii, 0, 2 * kPi, kEllipseSegments, color);
}

void FillRoundedRect(Renderer& renderer, const Affine2& world, const RectF& rect, float radius,
                     Color color) {
    OpaqueScope opaque(renderer, color);
    const float limit = std::min(rect.width, rect.height) / 2;
    RectF box = rect;
    float r = std::clamp(radius, 0.0f, limit);
    Affine2 toScreen = world;
    // Axis-aligned (the usual case): the pieces meet on whole screen pixels, so that no
    // seam opens between them.
    if (world.b == 0 && world.c == 0) {
        const Vec2 p = world.Apply(rect.Min());
        const Vec2 q = world.Apply(rect.Max());
        const float left = std::round(std::min(p.x, q.x));
        const float top = std::round(std::min(p.y, q.y));
        const float right = std::round(std::max(p.x, q.x));
        const float bottom = std::round(std::max(p.y, q.y));
        box = {left, top, right - left, bottom - top};
        // Now in screen pixels: radius 6 at scale 1.5 becomes 9, but at most half the shorter
        // side. Rounding keeps the inner edges whole too.
        r = std::round(
            std::clamp(radius * std::abs(world.a), 0.0f, std::min(box.width, box.height) / 2));
        // The box is already in screen pixels, so the matrix must not be applied again.
        toScreen = Affine2{};
    }
    // An axis-aligned radius is whole by now, so there this means zero.
    if (r <= 0.5f) {
        renderer.FillRect(toScreen, box, color);
        return;
    }
    // The pieces adjoin without overlapping, or a translucent colour would be blended twice. A 100
    // by 40 box with radius 10 gives a middle of 80 by 40 and two sides of 10 by 20. At radius 20
    // the sides have no height and FillRect drops them.
    renderer.FillRect(toScreen, {box.x + r, box.y, box.width - 2 * r, box.height}, color);
    renderer.FillRect(toScreen, {box.x, box.y + r, r, box.height - 2 * r}, color);
    renderer.FillRect(toScreen, {box.x + box.width - r, box.y + r, r, box.height - 2 * r}, color);
    // In the order of the quarter turns below: corner 0 spans 0 to 90 degrees, towards +x and +y,
    // so its centre lies near the far end of both axes.
    const Vec2 corners[4] = {{box.x + box.width - r, box.y + box.height - r},
                             {box.x + r, box.y + box.height - r},
                             {box.x + r, box.y + r},
                             {box.x + box.width - r, box.y + r}};
    for (int corner = 0; corner < 4; ++corner) {
        const float from = kPi / 2 * static_cast<float>(corner);
        FillArc(renderer, toScreen, corners[corner], {r, r}, from, from + kPi / 2, kCornerSegments,
                color);
    }
}

}  // namespace velmora::engine
