/*
 * Fills simple shapes through the renderer and offers scene graphics built on them. Each fill
 * switches blending off for opaque colours and puts the earlier mode back when it returns. Curved
 * edges are approximated by fans around a centre, while straight parts go to rectangle fills. The
 * box, rounded box and ellipse read their node's rectangle and matrix on each draw, whereas
 * CachedGraphic keeps a texture and repaints when the pixel size or colour no longer matches.
 */
#include "ui/fast_shapes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/render/renderer.hpp"
#include "engine/scene/node.hpp"

namespace velmora::layout {

using engine::Affine2;
using engine::Color;
using engine::RectF;
using engine::Vec2;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Also sets the size of FillArc's point buffer, so no arc may use more segments than this.
constexpr int kEllipseSegments = 48;
constexpr int kCornerSegments = 8;

// Draws without blending while it lives, when the colour is opaque.
class OpaqueScope {
  public:
    // The earlier mode is stored even when nothing changes, so the destructor can restore it
    // without a condition and scopes can nest.
    OpaqueScope(engine::Renderer& renderer, bool opaque)
        : renderer_(renderer), outer_(renderer.GetBlendMode()) {
        if (opaque) renderer_.SetBlendMode(engine::BlendMode::Replace);
    }
    OpaqueScope(engine::Renderer& renderer, Color color) : OpaqueScope(renderer, color.a >= 1.0f) {}
    ~OpaqueScope() { renderer_.SetBlendMode(outer_); }
    OpaqueScope(const OpaqueScope&) = delete;
    OpaqueScope& operator=(const OpaqueScope&) = delete;

  private:
    engine::Renderer& renderer_;
    engine::BlendMode outer_;
};

// A fan around `centre` over the arc from `from` to `to` radians.
void FillArc(engine::Renderer& renderer, const Affine2& world, Vec2 centre, Vec2 radii, float from,
             float to, int segments, Color color) {
    // Holds the centre plus segments + 1 rim points: a quarter with 8 segments uses 10 of the 50
    // places, a full ellipse all of them.
    std::array<Vec2, kEllipseSegments + 2> points;
    points[0] = centre;
    // Both ends are included, so a full turn closes on its first rim point.
    for (int i = 0; i <= segments; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
        points[static_cast<size_t>(i) + 1] = {centre.x + std::cos(a) * radii.x,
                                              centre.y + std::sin(a) * radii.y};
    }
    renderer.FillConvex(
        world, std::span<const Vec2>(points.data(), static_cast<size_t>(segments) + 2), color);
}

}  // namespace

void FillRect(engine::Renderer& renderer, const Affine2& world, const RectF& rect, Color color) {
    OpaqueScope opaque(renderer, color);
    renderer.FillRect(world, rect, color);
}

void FillPolygon(engine::Renderer& renderer, const Affine2& world,
                 std::span<const Vec2> convexOutline, Color color) {
    OpaqueScope opaque(renderer, color);
    renderer.FillConvex(world, convexOutline, color);
}

void FillEllipse(engine::Renderer& renderer, const Affine2& world, Vec2 centre, Vec2 radii,
                 Color color) {
    OpaqueScope opaque(renderer, color);
    FillArc(renderer, world, centre, radii, 0, 2 * kPi, kEllipseSegments, color);
}

void FillRoundedRect(engine::Renderer& renderer, const Affine2& world, const RectF& rect,
                     float radius, Color color) {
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
        // The mapping may mirror an axis, so the two corners are sorted again before rounding.
        const float left = std::round(std::min(p.x, q.x));
        const float top = std::round(std::min(p.y, q.y));
        const float right = std::round(std::max(p.x, q.x));
        const float bottom = std::round(std::max(p.y, q.y));
        box = {left, top, right - left, bottom - top};
        // The radius follows the horizontal scale alone: 12 units at 1.5 become 18 pixels, unless
        // half the box's shorter side is less.
        r = std::round(
            std::clamp(radius * std::abs(world.a), 0.0f, std::min(box.width, box.height) / 2));
        // The box is in screen pixels now, so the world matrix must not be applied a second time.
        toScreen = Affine2{};
    }
    // With a zero radius the side strips and corner fans would be empty, so one rectangle does.
    if (r <= 0.5f) {
        renderer.FillRect(toScreen, box, color);
        return;
    }
    // A full-height middle and two shorter sides leave four square gaps for the corners. A 100 by
    // 60 box with r = 10 gives one piece of 80 by 60 and two of 10 by 40; they do not overlap, so
    // a translucent colour is blended once.
    renderer.FillRect(toScreen, {box.x + r, box.y, box.width - 2 * r, box.height}, color);
    renderer.FillRect(toScreen, {box.x, box.y + r, r, box.height - 2 * r}, color);
    renderer.FillRect(toScreen, {box.x + box.width - r, box.y + r, r, box.height - 2 * r}, color);
    // The order follows the angle: entry 0 takes the arc from 0 to 90 degrees, towards +x and +y,
    // and each next entry turns a quarter further. In another order the arcs would face the wrong
    // way.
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

CachedGraphic::CachedGraphic() = default;
CachedGraphic::~CachedGraphic() = default;

void CachedGraphic::Draw(engine::Renderer& renderer, float alpha) {
    const engine::RectTransform& rect = GetNode().Rect();
    const Affine2& world = rect.WorldMatrix();
    const RectF local = rect.LocalRect();
    const Vec2 own = rect.Scale();
    if (own.x == 0 || own.y == 0) return;
    // Dividing the full scale by the node's own leaves the rest of the chain, so animating the
    // node's scale keeps the cached size.
    const float scaleX = std::hypot(world.a, world.b) / std::abs(own.x);
    const float scaleY = std::hypot(world.c, world.d) / std::abs(own.y);
    const int width = static_cast<int>(std::lround(local.width * scaleX));
    const int height = static_cast<int>(std::lround(local.height * scaleY));
    if (width <= 0 || height <= 0) return;
    if (!Refresh(renderer, width, height, local)) {
        Paint(renderer, world, local, GetColor());
        return;
    }
    const Color tint = Tint();
    const Color mod{tint.r, tint.g, tint.b, tint.a * alpha};
    // Blending may be skipped only if the picture fills its rectangle and the final alpha does not
    // make it see-through.
    OpaqueScope opaque(renderer, Opaque() && mod.a >= 1);
    renderer.DrawTexture(*cache_, {0, 0, float(width), float(height)}, world, local, mod);
}

bool CachedGraphic::Refresh(engine::Renderer& renderer, int width, int height, const RectF& local) {
    if (cache_ && cache_->Width() == width && cache_->Height() == height &&
        cachedColor_ == GetColor()) {
        return true;
    }
    cache_.reset();
    std::unique_ptr<engine::Texture> target = renderer.CreateTarget(width, height);
    if (!target) return false;
    // Local space (y up, origin at the pivot) onto the texture's pixels (y down).
    const float sx = static_cast<float>(width) / local.width;
    const float sy = static_cast<float>(height) / local.height;
    // Flips y: the top edge, local.y + local.height, maps to row 0, and local.y to the texture's
    // full height.
    const Affine2 toPixels{sx, 0, 0, -sy, -local.x * sx, (local.y + local.height) * sy};
    const bool painted =
        renderer.PaintInto(*target, [&] { Paint(renderer, toPixels, local, GetColor()); });
    if (!painted) return false;
    // Stored only after painting succeeded, so a failed attempt is not reused.
    cache_ = std::move(target);
    cachedColor_ = GetColor();
    return true;
}

void Box::Draw(engine::Renderer& renderer, float alpha) {
    const engine::RectTransform& rect = GetNode().Rect();
    FillRect(renderer, rect.WorldMatrix(), rect.LocalRect(), DrawColor(alpha));
}

void RoundedBox::Draw(engine::Renderer& renderer, float alpha) {
    const engine::RectTransform& rect = GetNode().Rect();
    FillRoundedRect(renderer, rect.WorldMatrix(), rect.LocalRect(), cornerRadius_,
                    DrawColor(alpha));
}

void Ellipse::Draw(engine::Renderer& renderer, float alpha) {
    const engine::RectTransform& rect = GetNode().Rect();
    const RectF r = rect.LocalRect();
    // The radii are half the sides, so the rim touches all four edges.
    FillEllipse(renderer, rect.WorldMatrix(), r.Center(), r.Size() * 0.5f, DrawColor(alpha));
}

}  // namespace velmora::layout
