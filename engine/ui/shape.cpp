#include "engine/ui/shape.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/render/renderer.hpp"
#include "engine/scene/node.hpp"

namespace velmora::engine {

namespace {
constexpr int maxEllipseSegments = 64;
constexpr int cornerSegments = 8;
constexpr float pi = std::numbers::pi_v<float>;
}  // namespace

void Shape::Draw(Renderer& renderer, float alpha) {
    const RectTransform& rect = GetNode().Rect();
    RectF r = rect.LocalRect();
    Color color = DrawColor(alpha);
    switch (kind_) {
        case Kind::Rectangle:
            renderer.FillRect(rect.WorldMatrix(), r, color);
            return;
        case Kind::Ellipse: {
            // About one segment per 1.5 pixels of radius on screen keeps the outline smooth.
            const Affine2& m = rect.WorldMatrix();
            float radius =
                0.5f * std::max(r.width * std::hypot(m.a, m.b), r.height * std::hypot(m.c, m.d));
            int segments = std::clamp(static_cast<int>(radius / 1.5f), 12, maxEllipseSegments);
            std::array<Vec2, maxEllipseSegments> points;
            Vec2 c = r.Center();
            for (int i = 0; i < segments; ++i) {
                float a = 2 * pi * static_cast<float>(i) / static_cast<float>(segments);
                points[i] = {c.x + std::cos(a) * r.width / 2, c.y + std::sin(a) * r.height / 2};
            }
            renderer.FillConvex(rect.WorldMatrix(), std::span<const Vec2>(points.data(), segments),
                                color);
            return;
        }
        case Kind::RoundedRectangle: {
            float radius = std::min({cornerRadius_, r.width / 2, r.height / 2});
            std::array<Vec2, 4 * (cornerSegments + 1)> points;
            Vec2 centres[4] = {{r.x + r.width - radius, r.y + r.height - radius},
                               {r.x + radius, r.y + r.height - radius},
                               {r.x + radius, r.y + radius},
                               {r.x + r.width - radius, r.y + radius}};
            int n = 0;
            for (int corner = 0; corner < 4; ++corner) {
                for (int i = 0; i <= cornerSegments; ++i) {
                    float a = pi / 2 *
                              (static_cast<float>(corner) + static_cast<float>(i) / cornerSegments);
                    points[n++] = {centres[corner].x + std::cos(a) * radius,
                                   centres[corner].y + std::sin(a) * radius};
                }
            }
            renderer.FillConvex(rect.WorldMatrix(), points, color);
            return;
        }
        case Kind::Polygon: {
            std::array<Vec2, 64> points;
            std::size_t n = std::min(points_.size(), points.size());
            for (std::size_t i = 0; i < n; ++i) points[i] = r.Min() + r.Size() * points_[i];
            renderer.FillConvex(rect.WorldMatrix(), std::span<const Vec2>(points.data(), n), color);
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
    if (half.x <= 0 || half.y <= 0) return false;
    float dx = p.x / half.x;
    float dy = p.y / half.y;
    return dx * dx + dy * dy <= 1.0f;
}

}  // namespace velmora::engine
