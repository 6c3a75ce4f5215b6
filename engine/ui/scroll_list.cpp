/*
 * Scrolls a content node inside this node's rectangle by moving its anchored position. Drag, wheel
 * and Update all go through SetScrollOffset, which keeps the offset in range and writes it to the
 * content. Without a content node the range is zero and nothing moves.
 */
#include "engine/ui/scroll_list.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/clone_map.hpp"
#include "engine/scene/node.hpp"

namespace velmora::engine {

void ScrollList::SetContent(Node* content) {
    content_ = content;
}

std::unique_ptr<Component> ScrollList::Clone() const {
    auto copy = std::make_unique<ScrollList>();
    copy->CopyComponentSettings(*this);
    // Still the original's content; RemapReferences then passes it through the clone map.
    copy->content_ = content_;
    copy->offset_ = offset_;
    copy->fitContent_ = fitContent_;
    return copy;
}

void ScrollList::RemapReferences(const CloneMap& map) {
    content_ = map.Map(content_);
}

float ScrollList::MaxScrollOffset() const {
    Node* content = content_.Get();
    if (!content) return 0;
    // Never negative, so content shorter than the view stays at offset 0 and the clamp gets a
    // valid range.
    return std::max(0.0f, content->Rect().Size().y - GetNode().Rect().Size().y);
}

void ScrollList::SetScrollOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, MaxScrollOffset());
    if (Node* content = content_.Get()) {
        Vec2 at = content->Rect().AnchoredPosition();
        content->Rect().SetAnchoredPosition({at.x, offset_});
    }
}

// The length of the matrix's y column is the number of pixels per unit, whatever the sign or
// rotation. At 0.5 pixels per unit a drag of 10 pixels scrolls by 20 units.
float ScrollList::CanvasUnitsPerPixel() const {
    const Affine2& m = GetNode().Rect().WorldMatrix();
    float pixelsPerUnit = std::sqrt(m.c * m.c + m.d * m.d);
    return pixelsPerUnit > 0 ? 1.0f / pixelsPerUnit : 1.0f;
}

void ScrollList::OnDrag(const PointerEvent& event) {
    // Screen y grows downwards: dragging up moves the content up, showing what is below.
    SetScrollOffset(offset_ - event.delta.y * CanvasUnitsPerPixel());
}

void ScrollList::OnScroll(const PointerEvent& event) {
    SetScrollOffset(offset_ - event.wheel.y * WheelStep);
}

// Makes the content reach from its top to the lowest edge of its active children: a top of 0 and
// lower edges at -50 and -120 give 120. With no active child the height is 0.
void ScrollList::FitContent() {
    Node* content = content_.Get();
    if (!content) return;
    float top = content->Rect().LocalRect().y + content->Rect().LocalRect().height;
    float lowest = top;
    for (std::size_t i = 0; i < content->ChildCount(); ++i) {
        const Node& row = *content->Child(i);
        if (row.ActiveInHierarchy()) lowest = std::min(lowest, row.Rect().RectInParent().y);
    }
    Vec2 size = content->Rect().SizeDelta();
    float height = top - lowest;
    // The tolerance keeps rounding differences from setting the size again on every update.
    if (std::fabs(size.y - height) > 0.01f) content->Rect().SetSizeDelta({size.x, height});
}

void ScrollList::Update() {
    if (fitContent_) FitContent();
    // Applies the offset again because the range may have shrunk since it was set, for example
    // when rows were removed.
    SetScrollOffset(offset_);
}

}  // namespace velmora::engine
