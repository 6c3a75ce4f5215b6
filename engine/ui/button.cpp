#include "engine/ui/button.hpp"

namespace velmora::engine {

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) onClick_.Raise();
}

}  // namespace velmora::engine
