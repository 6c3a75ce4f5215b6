#include "engine/ui/toggle.hpp"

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
    ShowCheckmark();
}

void Toggle::ShowCheckmark() {
    if (Graphic* checkmark = checkmark_.Get()) checkmark->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace velmora::engine
