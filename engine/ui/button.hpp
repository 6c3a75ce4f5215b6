#pragma once

#include <functional>

#include "engine/event.hpp"
#include "engine/ui/selectable.hpp"

namespace velmora::engine {

// Raises OnClick for a click while interactable.
class Button : public Selectable, public PointerClickHandler {
  public:
    Event<>& OnClick() { return onClick_; }
    SubscriptionId AddListener(std::function<void()> listener) {
        return onClick_.Subscribe(std::move(listener));
    }
    bool RemoveListener(SubscriptionId id) { return onClick_.Unsubscribe(id); }
    void RemoveAllListeners() { onClick_.Clear(); }

    void OnPointerClick(const PointerEvent& event) override;
    // Listeners are not copied: each copy gets its own.
    std::unique_ptr<Component> Clone() const override;

  private:
    Event<> onClick_;
};

}  // namespace velmora::engine
