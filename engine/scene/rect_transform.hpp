#pragma once

#include "engine/math.hpp"

namespace velmora::engine {

// Where a rectangle lands inside its parent's rectangle: `rect` in the parent's local
// space (y up), and `pivot`, the point the node's own space is centred on.
struct ResolvedRect {
    RectF rect;
    Vec2 pivot;
};

// The layout of one node, in the units of its canvas (y grows upwards):
// - anchor min and max are fractions of the parent's rectangle; equal anchors pin the
//   node to a point, different anchors stretch it with the parent;
// - size delta is the size minus the anchors' span (the size itself for point anchors);
// - the anchored position moves the pivot from its place between the anchors;
// - the pivot is the fraction of the node's own rectangle that scale and rotation turn
//   around.
class RectTransform {
  public:
    static ResolvedRect Resolve(const RectF& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                                Vec2 sizeDelta, Vec2 anchoredPosition);

    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    Vec2 AnchoredPosition() const { return anchoredPosition_; }
    Vec2 Scale() const { return scale_; }
    // Euler degrees. z turns in the plane; x and y tilt the rectangle about its horizontal
    // and vertical axes, seen head-on (a card turning over).
    float RotationX() const { return rotationX_; }
    float RotationY() const { return rotationY_; }
    float Rotation() const { return rotationZ_; }

    void SetAnchorMin(Vec2 v) { anchorMin_ = v; }
    void SetAnchorMax(Vec2 v) { anchorMax_ = v; }
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void SetPivot(Vec2 v) { pivot_ = v; }
    void SetSizeDelta(Vec2 v) { sizeDelta_ = v; }
    void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
    void SetScale(Vec2 v) { scale_ = v; }
    void SetScale(float uniform) { scale_ = {uniform, uniform}; }
    void SetRotation(float zDegrees) { rotationZ_ = zDegrees; }
    void SetRotation(float xDegrees, float yDegrees, float zDegrees) {
        rotationX_ = xDegrees;
        rotationY_ = yDegrees;
        rotationZ_ = zDegrees;
    }
    // Offsets of the lower-left and upper-right corners from their anchors.
    Vec2 OffsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
    Vec2 OffsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vec2{1, 1} - pivot_); }
    void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
    // Both anchors at `anchor`, pivot centred, the given size, no offset.
    void Place(Vec2 anchor, Vec2 size);
    // Anchors at the parent's corners with zero offsets: the node covers its parent.
    void Stretch();

    // Results of the last layout pass (Engine::UpdateLayout, run before drawing and input).
    // The node's rectangle in its own space (origin at the pivot, y up).
    RectF LocalRect() const { return localRect_; }
    Vec2 Size() const { return localRect_.Size(); }
    // The rectangle in the parent's space, ignoring scale and rotation.
    RectF RectInParent() const;
    // Maps the node's own space to screen pixels (y down).
    const Affine2& WorldMatrix() const { return world_; }
    // The screen-pixel bounding box of the rectangle.
    RectF ScreenRect() const;
    Vec2 ScreenCenter() const;
    bool ContainsScreenPoint(Vec2 point) const;

    // Whether the last layout pass mirrored this node (a right-to-left layout, and neither
    // the node nor an ancestor keeps its geometry).
    bool LayoutMirrored() const { return mirrored_; }

    // Computes this node's layout under a parent whose own-space rectangle and matrix are
    // given; `mirrored` flips the anchors, the pivot, the x position and the turn in the
    // plane, which mirrors the node about the vertical middle of the parent's rectangle.
    void ApplyLayout(const RectF& parentRect, const Affine2& parentWorld, bool mirrored = false);
    void SetLayoutResult(const RectF& localRect, Vec2 localPosition, const Affine2& world);

  private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 anchoredPosition_{};
    Vec2 scale_{1, 1};
    float rotationX_ = 0;
    float rotationY_ = 0;
    float rotationZ_ = 0;

    RectF localRect_{};
    Vec2 localPosition_{};
    Affine2 world_{};
    bool mirrored_ = false;
};

}  // namespace velmora::engine
