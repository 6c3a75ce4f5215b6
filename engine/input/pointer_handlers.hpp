#pragma once

#include "engine/math.hpp"

namespace velmora::engine {

class Node;

// What a pointer handler is told, in screen pixels (y down).
struct PointerEvent {
    int pointerId = 0;
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    Vec2 wheel;
    // The node whose graphic was hit (the handler may sit on an ancestor).
    Node* target = nullptr;
};

// Interfaces a component implements to receive pointer input. An event goes to the
// nearest live component that implements the interface, from the hit node upwards.
class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};

class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};

// Press and release on the same handler without dragging in between.
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};

class PointerEnterHandler {
  public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEvent& event) = 0;
};

class PointerExitHandler {
  public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEvent& event) = 0;
};

// A press that moved beyond the drag threshold; the press then produces no click.
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent& event) = 0;
    virtual void OnEndDrag(const PointerEvent&) {}
};

class ScrollHandler {
  public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(const PointerEvent& event) = 0;
};

}  // namespace velmora::engine
