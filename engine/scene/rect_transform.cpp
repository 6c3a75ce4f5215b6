/*
 * Turns a node's anchors, pivot, size delta and offset into a rectangle, and then into a matrix
 * that takes the node's own space to the screen. ApplyLayout feeds the fields through Resolve,
 * shifts the result so that the pivot is the origin, and stores rectangle, position and matrix
 * through SetLayoutResult. The screen queries read only those stored results, so a changed anchor
 * or scale shows in them after the next ApplyLayout.
 */
#include "engine/scene/rect_transform.hpp"

#include <numbers>

namespace velmora::engine {

ResolvedRect RectTransform::Resolve(const RectF& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                                    Vec2 sizeDelta, Vec2 anchoredPosition) {
    // In a parent 200 wide starting at 0, with anchors and pivot at 0.5, size delta 100 and offset
    // 10, low and high are both 100, the pivot lands at 110 and the rectangle runs from 60 to 160.
    Vec2 low = parent.Min() + parent.Size() * anchorMin;
    Vec2 high = parent.Min() + parent.Size() * anchorMax;
    Vec2 size = (high - low) + sizeDelta;
    Vec2 pivotAt = low + (high - low) * pivot + anchoredPosition;
    Vec2 corner = pivotAt - size * pivot;
    return {{corner.x, corner.y, size.x, size.y}, pivotAt};
}

void RectTransform::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    sizeDelta_ = offsetMax - offsetMin;
    // Uses the current pivot_, so a later SetPivot moves the rectangle unless the offsets are set
    // again.
    anchoredPosition_ = offsetMin + sizeDelta_ * pivot_;
}

void RectTransform::Place(Vec2 anchor, Vec2 size) {
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = {0.5f, 0.5f};
    sizeDelta_ = size;
    anchoredPosition_ = {};
}

void RectTransform::Stretch() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    SetOffsets({}, {});
}

RectF RectTransform::RectInParent() const {
    return {localPosition_.x + localRect_.x, localPosition_.y + localRect_.y, localRect_.width,
            localRect_.height};
}

RectF RectTransform::ScreenRect() const {
    Vec2 corners[4] = {world_.Apply(localRect_.Min()),
                       world_.Apply({localRect_.x + localRect_.width, localRect_.y}),
                       world_.Apply({localRect_.x, localRect_.y + localRect_.height}),
                       world_.Apply(localRect_.Max())};
    // Rotation or a negative scale can make any corner the extreme one, so all four are compared.
    Vec2 lo = corners[0];
    Vec2 hi = corners[0];
    for (Vec2 c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::ScreenCenter() const {
    return world_.Apply(localRect_.Center());
}

bool RectTransform::ContainsScreenPoint(Vec2 point) const {
    Affine2 inverse;
    // A matrix without an inverse, such as one with a zero scale, has flattened the rectangle, so
    // no point counts as inside.
    if (!world_.Invert(inverse)) return false;
    Vec2 local = inverse.Apply(point);
    return local.x >= localRect_.x && local.y >= localRect_.y &&
           local.x <= localRect_.x + localRect_.width &&
           local.y <= localRect_.y + localRect_.height;
}

void RectTransform::ApplyLayout(const RectF& parentRect, const Affine2& parentWorld,
                                bool mirrored) {
    mirrored_ = mirrored;
    // Flipped fractions of the parent's rectangle and a negated offset mirror the node
    // about the rectangle's middle, whether or not the parent itself was mirrored.
    const float side = mirrored ? -1.0f : 1.0f;
    auto flip = [mirrored](Vec2 fraction) {
        return mirrored ? Vec2{1 - fraction.x, fraction.y} : fraction;
    };
    // Mirroring swaps the two x anchors as well as flipping them: 0.1 to 0.4 becomes 0.6 to 0.9,
    // which keeps min below max.
    Vec2 anchorMin = mirrored ? Vec2{1 - anchorMax_.x, anchorMin_.y} : anchorMin_;
    Vec2 anchorMax = mirrored ? Vec2{1 - anchorMin_.x, anchorMax_.y} : anchorMax_;
    ResolvedRect resolved = Resolve(parentRect, anchorMin, anchorMax, flip(pivot_), sizeDelta_,
                                    {anchoredPosition_.x * side, anchoredPosition_.y});
    RectF local{resolved.rect.x - resolved.pivot.x, resolved.rect.y - resolved.pivot.y,
                resolved.rect.width, resolved.rect.height};
    constexpr float toRadians = std::numbers::pi_v<float> / 180.0f;
    // A tilt seen head-on shortens the axis it turns about by the cosine of the angle.
    Vec2 tilt{std::cos(rotationY_ * toRadians), std::cos(rotationX_ * toRadians)};
    // Read from the right: a point is scaled about the pivot, turned, moved to the pivot's place
    // in the parent, then taken to the screen. Beyond 90 degrees of tilt the cosine is negative
    // and the rectangle appears flipped.
    Affine2 world = parentWorld * Affine2::Translate(resolved.pivot) *
                    Affine2::Rotate(rotationZ_ * side) * Affine2::Scale(scale_ * tilt);
    SetLayoutResult(local, resolved.pivot, world);
}

void RectTransform::SetLayoutResult(const RectF& localRect, Vec2 localPosition,
                                    const Affine2& world) {
    localRect_ = localRect;
    localPosition_ = localPosition;
    world_ = world;
}

}  // namespace velmora::engine
