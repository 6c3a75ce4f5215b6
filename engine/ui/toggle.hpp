#pragma once

#include "engine/event.hpp"
#include "engine/ui/selectable.hpp"

namespace velmora::engine {

class Graphic;

// An on/off switch: a click flips it (while interactable), shows or hides the checkmark
// graphic and raises OnValueChanged with the new value.
class Toggle : public Selectable, public PointerClickHandler {
  public:
    bool IsOn() const { return isOn_; }
    // Sets the value; raises OnValueChanged when it changes, unless `notify` is false.
    void SetIsOn(bool value, bool notify = true);
    Event<bool>& OnValueChanged() { return onValueChanged_; }
    void SetCheckmark(Graphic* checkmark);

    void OnPointerClick(const PointerEvent& event) override;
    std::unique_ptr<Component> Clone() const override;
    void RemapReferences(const CloneMap& map) override;

  private:
    void ShowCheckmark();
    Event<bool> onValueChanged_;
    WeakRef<Graphic> checkmark_;
    bool isOn_ = false;
};

}  // namespace velmora::engine
