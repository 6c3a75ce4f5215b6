/*
 * Draws a sprite, or a plain colour without one, into its node's rectangle. Draw picks one of
 * three paths: a solid fill, nine stretched pieces, or a single picture placed by FittedRect. Each
 * works in the node's local space, with y upwards, and leaves the way to the screen to the world
 * matrix.
 */
#include "engine/ui/image.hpp"

#include "engine/render/renderer.hpp"
#include "engine/scene/node.hpp"

namespace velmora::engine {

RectF Image::FittedRect(const RectF& rect) const {
    if (!preserveAspect_ || !sprite_.Valid() || mode_ != Mode::Simple) return rect;
    RectF source = sprite_.SourceRect();
    // An empty side would make an aspect ratio zero or undefined.
    if (source.width <= 0 || source.height <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    float pictureAspect = source.width / source.height;
    // A rectangle wider than the picture keeps its height and centres the picture sideways;
    // otherwise it keeps its width. A 200x100 picture in a 100x100 rectangle becomes 100x50, moved
    // by 25.
    if (rect.width / rect.height > pictureAspect) {
        float width = rect.height * pictureAspect;
        return {rect.x + (rect.width - width) / 2, rect.y, width, rect.height};
    }
    float height = rect.width / pictureAspect;
    return {rect.x, rect.y + (rect.height - height) / 2, rect.width, height};
}

std::unique_ptr<Component> Image::Clone() const {
    auto copy = std::make_unique<Image>();
    copy->CopyGraphicSettings(*this);
    copy->sprite_ = sprite_;
    copy->mode_ = mode_;
    copy->preserveAspect_ = preserveAspect_;
    return copy;
}

void Image::Draw(Renderer& renderer, float alpha) {
    const RectTransform& rect = GetNode().Rect();
    Color color = DrawColor(alpha);
    // Must come first, as both paths below dereference the sprite's texture.
    if (!sprite_.Valid()) {
        renderer.FillRect(rect.WorldMatrix(), rect.LocalRect(), color);
        return;
    }
    if (mode_ == Mode::Sliced) {
        DrawSliced(renderer, rect.LocalRect(), color);
        return;
    }
    renderer.DrawTexture(*sprite_.texture, sprite_.SourceRect(), rect.WorldMatrix(),
                         FittedRect(rect.LocalRect()), color);
}

void Image::DrawSliced(Renderer& renderer, const RectF& r, Color color) const {
    RectF s = sprite_.SourceRect();
    SliceBorder b = sprite_.border;
    // Borders wider than the rectangle shrink together so the corners still meet.
    float fitX =
        b.left + b.right > r.width && b.left + b.right > 0 ? r.width / (b.left + b.right) : 1.0f;
    // Borders of 30 and 30 in a height of 40 give 40 / 60, so each takes 20. The test for a
    // positive sum guards the division.
    float fitY =
        b.top + b.bottom > r.height && b.top + b.bottom > 0 ? r.height / (b.top + b.bottom) : 1.0f;
    float xs[4] = {r.x, r.x + b.left * fitX, r.x + r.width - b.right * fitX, r.x + r.width};
    // Rows from the top: local y falls while source y rises.
    float ys[4] = {r.y + r.height, r.y + r.height - b.top * fitY, r.y + b.bottom * fitY, r.y};
    // The source cuts keep the full border sizes, so a shrunken corner shows its whole picture
    // squeezed rather than cropped.
    float sx[4] = {s.x, s.x + b.left, s.x + s.width - b.right, s.x + s.width};
    float sy[4] = {s.y, s.y + b.top, s.y + s.height - b.bottom, s.y + s.height};
    const Affine2& world = GetNode().Rect().WorldMatrix();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // `ys` falls from one row to the next, so the lower edge of a row is at row + 1 and
            // the height stays positive. A border of zero gives a piece without width or height,
            // which is still passed on.
            RectF local{xs[col], ys[row + 1], xs[col + 1] - xs[col], ys[row] - ys[row + 1]};
            RectF source{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            renderer.DrawTexture(*sprite_.texture, source, world, local, color);
        }
    }
}

}  // namespace velmora::engine
