/*
 * Holds an on/off value and mirrors it in the enabled state of a checkmark graphic. Clicks and
 * code both change it through SetIsOn, which updates the checkmark before listeners hear of the
 * change.
 */
#include "engine/ui/toggle.hpp"

#include "engine/scene/clone_map.hpp"
#include "engine/ui/graphic.hpp"

namespace velmora::engine {

void Toggle::SetIsOn(bool value, bool notify) {
    if (isOn_ == value) return;
    isOn_ = value;
    ShowCheckmark();
    if (notify) onValueChanged_.Raise(isOn_);
}

void Toggle::SetCheckmark(Graphic* checkmark) {
    checkmark_ = checkmark;
    // Shows the current value at once, since SetIsOn does nothing when the value stays the same.
    ShowCheckmark();
}

void Toggle::ShowCheckmark() {
    if (Graphic* checkmark = checkmark_.Get()) checkmark->SetEnabled(isOn_);
}

std::unique_ptr<Component> Toggle::Clone() const {
    auto copy = std::make_unique<Toggle>();
    copy->CopySelectableSettings(*this);
    copy->isOn_ = isOn_;
    copy->checkmark_ = checkmark_;
    return copy;
}

void Toggle::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    checkmark_ = map.Map(checkmark_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace velmora::engine
