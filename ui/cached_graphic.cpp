/*
 * Keeps a rendered copy of a picture and draws that copy on later frames. Draw works out the pixel
 * size, asks Refresh for a matching texture and copies it to the screen; if none can be made, it
 * paints straight through the world matrix. Colour is baked in while painting, whereas alpha is
 * applied at the copy, so fading does not repaint.
 */
#include "ui/cached_graphic.hpp"

#include <cmath>

#include "engine/render/renderer.hpp"
#include "engine/render/shape_paths.hpp"
#include "engine/scene/node.hpp"

namespace velmora::layout {

using engine::Affine2;
using engine::Color;
using engine::RectF;
using engine::Vec2;

CachedGraphic::CachedGraphic() = default;
CachedGraphic::~CachedGraphic() = default;

void CachedGraphic::Draw(engine::Renderer& renderer, float alpha) {
    const engine::RectTransform& rect = GetNode().Rect();
    const Affine2& world = rect.WorldMatrix();
    const RectF local = rect.LocalRect();
    const Vec2 own = rect.Scale();
    if (own.x == 0 || own.y == 0) return;
    // The length of a matrix column is the full scale: with 1.5 in total and 0.5 of the node's
    // own, 3 remains, so 100 units need 300 pixels.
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
    engine::OpaqueScope opaque(renderer, Opaque() && mod.a >= 1);
    renderer.DrawTexture(*cache_, {0, 0, float(width), float(height)}, world, local, mod);
}

bool CachedGraphic::Refresh(engine::Renderer& renderer, int width, int height, const RectF& local) {
    if (cache_ && cache_->Width() == width && cache_->Height() == height &&
        cachedColor_ == GetColor()) {
        return true;
    }
    // Released first, so a failure below leaves no stale picture and the next draw tries again.
    cache_.reset();
    std::unique_ptr<engine::Texture> target = renderer.CreateTarget(width, height);
    if (!target) return false;
    // Local space (y up, origin at the pivot) onto the texture's pixels (y down).
    const float sx = static_cast<float>(width) / local.width;
    const float sy = static_cast<float>(height) / local.height;
    // With local.x = -50 and sx = 2, the left edge lands on -100 + 100 = 0.
    const Affine2 toPixels{sx, 0, 0, -sy, -local.x * sx, (local.y + local.height) * sy};
    const bool painted =
        renderer.PaintInto(*target, [&] { Paint(renderer, toPixels, local, GetColor()); });
    if (!painted) return false;
    cache_ = std::move(target);
    cachedColor_ = GetColor();
    return true;
}

}  // namespace velmora::layout
