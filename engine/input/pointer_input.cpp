/*
 * Routes queued or injected input to the scene's handlers, the focused text input or the engine.
 * Pointer events find a slot by pointer id, hit-test the canvases, and then search from the hit
 * node upwards for a component with the matching handler interface. A press records its handler
 * nodes in the slot, and later moves and the release work from those, not from whatever lies under
 * the pointer by then. Layout has to be current before a hit test, so both the queue and the
 * injection path update it first.
 */
#include "engine/input/pointer_input.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text_input.hpp"

namespace velmora::engine {

namespace {

// The nearest live component implementing H, from `node` upwards; its node goes to `at`.
template <class H>
H* FindHandler(Node* node, Node** at = nullptr) {
    for (; node; node = node->Parent()) {
        for (std::size_t i = 0; i < node->ComponentCount(); ++i) {
            Component& component = node->ComponentAt(i);
            if (!component.IsActiveAndEnabled()) continue;
            // The cast goes sideways from Component to an interface that Component itself need not
            // derive from. Within one node the first match in component order wins; a disabled
            // component is passed over, so an ancestor may answer instead.
            if (auto* handler = dynamic_cast<H*>(&component)) {
                if (at) *at = node;
                return handler;
            }
        }
    }
    return nullptr;
}

// Slots keep this node, not the handler, so each use searches again and notices a component
// disabled since the press.
template <class H>
Node* HandlerNode(Node* node) {
    Node* at = nullptr;
    FindHandler<H>(node, &at);
    return at;
}

float Distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

PointerInput::PointerInput(Engine& engine) : engine_(engine) {}

// A known id keeps its slot. Otherwise the first slot that is unused, or neither pressed nor
// hovering, is reset and taken over, so no press in progress is lost to a new pointer.
PointerInput::PointerState& PointerInput::StateFor(int pointerId) {
    for (auto& state : pointers_) {
        if (state.id == pointerId) return state;
    }
    for (auto& state : pointers_) {
        if (state.id < 0 || (!state.pressed && !state.hovered)) {
            state = PointerState();
            state.id = pointerId;
            return state;
        }
    }
    return pointers_.back();
}

void PointerInput::ProcessQueue(InputQueue& queue) {
    if (queue.Empty()) return;
    engine_.UpdateLayout();
    for (const RawInput& input : queue.Take(events_)) Process(input);
    events_.clear();
}

void PointerInput::Process(const RawInput& input) {
    switch (input.kind) {
        case RawInput::Kind::Quit:
            engine_.Quit();
            return;
        case RawInput::Kind::Pause:
        case RawInput::Kind::Resume:
            engine_.SetApplicationPaused(input.kind == RawInput::Kind::Pause);
            return;
        case RawInput::Kind::Text:
            if (TextInput* focused = Focused()) focused->HandleText(input.text);
            return;
        case RawInput::Kind::KeyDown:
            // A focused text input takes every key, Escape and Back included; BackPressed is
            // raised only when nothing has focus.
            if (TextInput* focused = Focused()) {
                focused->HandleKey(input.key);
            } else if (input.key == Key::Escape || input.key == Key::Back) {
                engine_.BackPressed().Raise();
            }
            return;
        case RawInput::Kind::Pointer:
            break;
    }
    PointerState& state = StateFor(input.pointerId);
    switch (input.action) {
        case PointerAction::Down:
            OnDown(state, input.position);
            break;
        case PointerAction::Up:
            OnUp(state, input.position);
            break;
        case PointerAction::Move:
            OnMove(state, input.position);
            break;
        case PointerAction::Cancel:
            // With pressed cleared, a later Up for this pointer returns early, so a cancelled
            // press cannot click.
            state.pressed = false;
            state.dragging = false;
            break;
        case PointerAction::Wheel: {
            Node* hit = HitNode(input.position);
            PointerEvent event{
                input.pointerId, input.position, input.position, {}, input.wheel, hit};
            if (auto* handler = FindHandler<ScrollHandler>(hit)) handler->OnScroll(event);
            break;
        }
    }
}

Graphic* PointerInput::Raycast(Vec2 screenPoint) {
    const auto& canvases = engine_.CanvasesInOrder();
    // Walks the order backwards so that the canvas last in it is tested first. The first graphic
    // hit ends the search even if no handler sits above it, which is how a covering graphic blocks
    // what lies below.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
        if (Graphic* hit = canvas->Raycast(screenPoint)) return hit;
    }
    return nullptr;
}

Node* PointerInput::HitNode(Vec2 position) {
    Graphic* graphic = Raycast(position);
    return graphic ? &graphic->GetNode() : nullptr;
}

void PointerInput::OnDown(PointerState& state, Vec2 position) {
    Node* hit = HitNode(position);
    state.pressed = true;
    state.dragging = false;
    state.pressPosition = position;
    state.lastPosition = position;
    state.hit = hit;
    state.downHandler = HandlerNode<PointerDownHandler>(hit);
    state.clickHandler = HandlerNode<PointerClickHandler>(hit);
    state.dragHandler = HandlerNode<DragHandler>(hit);
    PointerEvent event{state.id, position, position, {}, {}, hit};
    UpdateHover(state, hit, event);

    auto* input = FindHandler<TextInput>(hit);
    // Pressing anywhere but on an interactable text input clears the focus. This happens before
    // OnPointerDown, so a handler that sets the focus itself has the last word.
    SetFocus(input && input->IsInteractable() ? input : nullptr);
    if (auto* handler = FindHandler<PointerDownHandler>(hit)) handler->OnPointerDown(event);
}

void PointerInput::OnUp(PointerState& state, Vec2 position) {
    if (!state.pressed) return;
    state.pressed = false;
    Node* hit = HitNode(position);
    PointerEvent event{state.id, position, state.pressPosition, position - state.lastPosition,
                       {},       hit};
    // The search starts at the node that took the press, so the release reaches it even when the
    // pointer has moved elsewhere.
    if (auto* handler = FindHandler<PointerUpHandler>(state.downHandler.Get()))
        handler->OnPointerUp(event);
    if (state.dragging) {
        if (auto* handler = FindHandler<DragHandler>(state.dragHandler.Get()))
            handler->OnEndDrag(event);
    } else if (Node* clickNode = state.clickHandler.Get();
               clickNode && HandlerNode<PointerClickHandler>(hit) == clickNode) {
        if (auto* handler = FindHandler<PointerClickHandler>(clickNode))
            handler->OnPointerClick(event);
    }
    state.dragging = false;
    // A finger that lifts is gone; the mouse stays where it is.
    if (state.id != 0) UpdateHover(state, nullptr, event);
}

void PointerInput::OnMove(PointerState& state, Vec2 position) {
    Node* hit = HitNode(position);
    // The delta is taken before lastPosition moves on: from (10, 10) to (13, 14) it is (3, 4).
    PointerEvent event{state.id, position, state.pressPosition, position - state.lastPosition,
                       {},       hit};
    state.lastPosition = position;
    UpdateHover(state, hit, event);
    if (!state.pressed) return;
    auto* drag = FindHandler<DragHandler>(state.dragHandler.Get());
    if (!drag) return;
    // Measured from the press, not the last move: a press at (100, 100) moved to (106, 108) is 10
    // pixels away and starts the drag. That same move sends both OnBeginDrag and OnDrag, and
    // coming back closer does not end the drag. Without a drag handler the flag stays false, so a
    // long move can still end in a click.
    if (!state.dragging && Distance(position, state.pressPosition) >= DragThreshold) {
        state.dragging = true;
        drag->OnBeginDrag(event);
    }
    if (state.dragging) drag->OnDrag(event);
}

// Hover is tracked by the nearest node with an enter handler, so moving between its children
// raises nothing. The exit search starts from that node, and a null hit only exits.
void PointerInput::UpdateHover(PointerState& state, Node* hit, const PointerEvent& event) {
    Node* entered = HandlerNode<PointerEnterHandler>(hit);
    Node* previous = state.hovered.Get();
    if (entered == previous) return;
    if (auto* handler = FindHandler<PointerExitHandler>(previous)) handler->OnPointerExit(event);
    state.hovered = entered;
    if (auto* handler = FindHandler<PointerEnterHandler>(entered)) handler->OnPointerEnter(event);
}

void PointerInput::SetFocus(TextInput* input) {
    TextInput* previous = focused_.Get();
    if (previous == input) return;
    // Stored before either input is told, so Focused() already gives the new one during those
    // calls.
    focused_ = input;
    if (previous) previous->SetFocusedState(false);
    if (input) input->SetFocusedState(true);
    engine_.GetBackend().SetTextInputActive(input != nullptr);
}

// Sends test input down the same path as queued input. The kind keeps its default, which must be
// Pointer for the action to be looked at.
void PointerInput::Inject(PointerAction action, Vec2 screenPoint, int pointerId, Vec2 wheel) {
    engine_.UpdateLayout();
    RawInput input;
    input.action = action;
    input.position = screenPoint;
    input.pointerId = pointerId;
    input.wheel = wheel;
    Process(input);
}

void PointerInput::Press(Vec2 screenPoint, int pointerId) {
    Inject(PointerAction::Down, screenPoint, pointerId);
}

void PointerInput::Release(Vec2 screenPoint, int pointerId) {
    Inject(PointerAction::Up, screenPoint, pointerId);
}

void PointerInput::MoveTo(Vec2 screenPoint, int pointerId) {
    Inject(PointerAction::Move, screenPoint, pointerId);
}

void PointerInput::Scroll(Vec2 screenPoint, Vec2 wheel) {
    Inject(PointerAction::Wheel, screenPoint, 0, wheel);
}

void PointerInput::ClickAt(Vec2 screenPoint, int pointerId) {
    Press(screenPoint, pointerId);
    Release(screenPoint, pointerId);
}

void PointerInput::Click(Node& node, int pointerId) {
    // The centre is read before Inject runs its own layout update, so the rectangle must be
    // brought up to date here.
    engine_.UpdateLayout();
    ClickAt(node.Rect().ScreenCenter(), pointerId);
}

// The whole string arrives as one text event and is dropped when nothing has focus.
void PointerInput::TypeText(const std::string& utf8) {
    RawInput input;
    input.kind = RawInput::Kind::Text;
    input.text = utf8;
    Process(input);
}

void PointerInput::PressKey(Key key) {
    RawInput input;
    input.kind = RawInput::Kind::KeyDown;
    input.key = key;
    Process(input);
}

// Touches no pointer slot, hover or focus, and sends no down or up. The target is the given node
// even when an ancestor handles the click; false means no live handler was found.
bool PointerInput::SendClick(Node& node) {
    auto* handler = FindHandler<PointerClickHandler>(&node);
    if (!handler) return false;
    PointerEvent event;
    event.position = event.pressPosition = node.Rect().ScreenCenter();
    event.target = &node;
    handler->OnPointerClick(event);
    return true;
}

}  // namespace velmora::engine
