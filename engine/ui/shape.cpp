/*
 * Fills one of four outlines in the node's local rectangle and hit-tests the ellipse by its true
 * curve. Draw hands local geometry and the world matrix to the path functions, while HitTest goes
 * the other way, from screen to local.
 */
#include "engine/ui/shape.hpp"

#include <algorithm>
#include <array>

#include "engine/render/shape_paths.hpp"
#include "engine/scene/node.hpp"

namespace velmora::engine {

void Shape::Draw(Renderer& renderer, float alpha) {
    const RectTransform& rect = GetNode().Rect();
    const Affine2& world = rect.WorldMatrix();
    const RectF r = rect.LocalRect();
    const Color color = DrawColor(alpha);
    switch (kind_) {
        case Kind::Rectangle:
            FillRect(renderer, world, r, color);
            return;
        case Kind::Ellipse:
            FillEllipse(renderer, world, r.Center(), r.Size() * 0.5f, color);
            return;
        case Kind::RoundedRectangle:
            FillRoundedRect(renderer, world, r, cornerRadius_, color);
            return;
        case Kind::Polygon: {
            std::array<Vec2, 64> points;
            const std::size_t n = std::min(points_.size(), points.size());
            // Fractions become local points: with the minimum at (10, 20) and size (100, 50), the
            // point (0.5, 1) lands at (60, 70). Points past the 64th are dropped.
            for (std::size_t i = 0; i < n; ++i) points[i] = r.Min() + r.Size() * points_[i];
            FillPolygon(renderer, world, std::span<const Vec2>(points.data(), n), color);
            return;
        }
    }
}

std::unique_ptr<Component> Shape::Clone() const {
    auto copy = std::make_unique<Shape>();
    copy->CopyGraphicSettings(*this);
    copy->kind_ = kind_;
    copy->cornerRadius_ = cornerRadius_;
    copy->points_ = points_;
    return copy;
}

bool Shape::HitTest(Vec2 screenPoint) const {
    if (kind_ != Kind::Ellipse) return Graphic::HitTest(screenPoint);
    const RectTransform& rect = GetNode().Rect();
    Affine2 inverse;
    if (!rect.WorldMatrix().Invert(inverse)) return false;
    Vec2 p = inverse.Apply(screenPoint) - rect.LocalRect().Center();
    Vec2 half = rect.LocalRect().Size() * 0.5f;
    // An empty rectangle can't be hit, and this keeps the divisions below from dividing by zero.
    if (half.x <= 0 || half.y <= 0) return false;
    float dx = p.x / half.x;
    float dy = p.y / half.y;
    // With half sizes 50 and 20, (30, 12) gives 0.36 + 0.36 and hits; the corner (50, 20) gives 2
    // and misses.
    return dx * dx + dy * dy <= 1.0f;
}

}  // namespace velmora::engine
