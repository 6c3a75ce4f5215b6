/*
 * Raises the click event only while the button is interactable, and clones its selectable settings
 * without the listeners.
 */
#include "engine/ui/button.hpp"

namespace velmora::engine {

std::unique_ptr<Component> Button::Clone() const {
    auto copy = std::make_unique<Button>();
    copy->CopySelectableSettings(*this);
    return copy;
}

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) onClick_.Raise();
}

}  // namespace velmora::engine
