#pragma once

#include <functional>
#include <vector>

namespace velmora::engine {
class Node;
}

namespace velmora::lobby {

class Panel;

// The lobby's panels, one shown at a time: showing one hides the others and opens its
// controller; the player's back closes the shown one.
class PanelStack {
  public:
    // `root` joins the stack (a missing root is left out). `panel`, its controller if it has
    // one, is opened when it is shown. Back runs `back`, or else the controller's Close;
    // a panel with neither has nowhere to go back to (the home).
    void Add(engine::Node* root, Panel* panel, std::function<void()> back = {});
    bool Empty() const { return entries_.empty(); }

    // Hides every panel but `root` (none for null), shows it and opens its controller.
    void Show(engine::Node* root);
    engine::Node* Shown() const { return shown_; }

    // Closes the shown panel (its controller's Close, or its back action); false when the
    // shown panel has nowhere to go back to.
    bool Back();

  private:
    struct Entry {
        engine::Node* root = nullptr;
        Panel* panel = nullptr;
        std::function<void()> back;
    };

    std::vector<Entry> entries_;
    engine::Node* shown_ = nullptr;
};

}  // namespace velmora::lobby
