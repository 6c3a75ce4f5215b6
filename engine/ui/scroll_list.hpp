#pragma once

#include "engine/input/pointer_handlers.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/weak_ref.hpp"

namespace velmora::engine {

class Node;

// A vertical scrolling container. Its node is the viewport (clipped by a RectMask); rows
// go under Content(), a child anchored across the top whose height is the scrolled
// length: set it, or let the list fit it to the rows below it each frame. Dragging and the
// mouse wheel scroll; the offset is clamped to the content.
class ScrollList : public Component, public DragHandler, public ScrollHandler {
  public:
    static constexpr float WheelStep = 60.0f;

    Node* Content() const { return content_.Get(); }
    void SetContent(Node* content);
    bool FitsContent() const { return fitContent_; }
    void SetFitsContent(bool value) { fitContent_ = value; }

    // 0 shows the top of the content; grows as the list scrolls down.
    float ScrollOffset() const { return offset_; }
    void SetScrollOffset(float offset);
    float MaxScrollOffset() const;

    void OnDrag(const PointerEvent& event) override;
    void OnScroll(const PointerEvent& event) override;
    std::unique_ptr<Component> Clone() const override;
    void RemapReferences(const CloneMap& map) override;

  protected:
    void Update() override;

  private:
    float CanvasUnitsPerPixel() const;
    void FitContent();

    WeakRef<Node> content_;
    float offset_ = 0;
    bool fitContent_ = true;
};

}  // namespace velmora::engine
