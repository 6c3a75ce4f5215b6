#pragma once

#include <string>
#include <vector>

#include "engine/math.hpp"

namespace velmora::engine {

enum class PointerAction { Down, Up, Move, Wheel, Cancel };

// Keys the widgets react to; everything else arrives as text.
// `Paste` is the platform's paste: Ctrl+V (Cmd+V on Apple systems) or a paste key; `Back` is
// the platform's back key (a phone's back button).
enum class Key {
    Backspace,
    Delete,
    Return,
    Escape,
    Tab,
    Left,
    Right,
    Home,
    End,
    Paste,
    Back,
    Other
};

// One raw input event in screen pixels (y down). Mouse and touch both arrive as
// pointers: the mouse is pointer 0, each finger has its own id.
struct RawInput {
    enum class Kind { Pointer, KeyDown, Text, Quit, Pause, Resume };
    Kind kind = Kind::Pointer;
    PointerAction action = PointerAction::Move;
    int pointerId = 0;
    Vec2 position;
    Vec2 wheel;
    Key key = Key::Other;
    std::string text;
};

class InputQueue {
  public:
    void Push(RawInput input) { events_.push_back(std::move(input)); }
    void PushPointer(PointerAction action, Vec2 position, int pointerId = 0, Vec2 wheel = {}) {
        RawInput input;
        input.action = action;
        input.position = position;
        input.pointerId = pointerId;
        input.wheel = wheel;
        events_.push_back(std::move(input));
    }
    bool Empty() const { return events_.empty(); }
    // Hands out the queued events and leaves the queue empty (keeping its storage).
    std::vector<RawInput>& Take(std::vector<RawInput>& into) {
        into.swap(events_);
        events_.clear();
        return into;
    }

  private:
    std::vector<RawInput> events_;
};

}  // namespace velmora::engine
