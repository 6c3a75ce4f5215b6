#pragma once

#include <array>
#include <vector>

#include "engine/input/input_queue.hpp"
#include "engine/input/pointer_handlers.hpp"
#include "engine/scene/weak_ref.hpp"

namespace velmora::engine {

class Engine;
class Graphic;
class TextInput;

// Turns raw pointer and keyboard input into handler calls: hit-tests through the canvases
// (highest sort order first, topmost graphic first), tracks presses, hovering, drags, and
// the text input being edited. Tests inject input here directly.
class PointerInput {
  public:
    static constexpr float DragThreshold = 10.0f;

    explicit PointerInput(Engine& engine);

    void ProcessQueue(InputQueue& queue);
    void Process(const RawInput& input);

    // The topmost graphic that takes pointer input at a screen point, or null.
    Graphic* Raycast(Vec2 screenPoint);

    // Injection for tests: a press and release at the centre of the node's rectangle,
    // hit-tested like a real tap (so a node covered by another does not get it).
    void Click(Node& node, int pointerId = 0);
    void ClickAt(Vec2 screenPoint, int pointerId = 0);
    void Press(Vec2 screenPoint, int pointerId = 0);
    void Release(Vec2 screenPoint, int pointerId = 0);
    void MoveTo(Vec2 screenPoint, int pointerId = 0);
    void Scroll(Vec2 screenPoint, Vec2 wheel);
    void TypeText(const std::string& utf8);
    void PressKey(Key key);
    // Delivers a click straight to the node's nearest click handler, without hit-testing.
    static bool SendClick(Node& node);

    TextInput* Focused() const { return focused_.Get(); }
    void SetFocus(TextInput* input);

  private:
    struct PointerState {
        int id = -1;
        bool pressed = false;
        bool dragging = false;
        Vec2 pressPosition;
        Vec2 lastPosition;
        WeakRef<Node> hit;
        WeakRef<Node> downHandler;
        WeakRef<Node> clickHandler;
        WeakRef<Node> dragHandler;
        WeakRef<Node> hovered;
    };
    PointerState& StateFor(int pointerId);
    void Inject(PointerAction action, Vec2 screenPoint, int pointerId, Vec2 wheel = {});
    void OnDown(PointerState& state, Vec2 position);
    void OnUp(PointerState& state, Vec2 position);
    void OnMove(PointerState& state, Vec2 position);
    void UpdateHover(PointerState& state, Node* hit, const PointerEvent& event);
    Node* HitNode(Vec2 position);

    Engine& engine_;
    std::array<PointerState, 10> pointers_;
    std::vector<RawInput> events_;
    WeakRef<TextInput> focused_;
};

}  // namespace velmora::engine
