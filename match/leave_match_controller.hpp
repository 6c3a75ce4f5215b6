#pragma once

#include "core/player_color.hpp"
#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "match/confirm_panel.hpp"

namespace velmora::engine {
class Node;
}

namespace velmora::presentation {

class OfflineMatchController;

// A match on this device's way out before it ends: the leave button opens a confirmation,
// and only its confirm button goes back to the lobby (as the result panel's button does).
// The match's timers stand still while the question is open. The button goes once the
// result shows.
class LeaveMatchController : public engine::Component {
  public:
    LeaveMatchController(ConfirmViews views, OfflineMatchController& driver)
        : views_(views), driver_(driver) {}

    // The button and its confirmation on `canvas`, with their controller, for `driver`.
    static LeaveMatchController& Build(engine::Node& canvas, OfflineMatchController& driver);

    void AskToConfirm();
    void Confirm();
    void Cancel();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    const ConfirmViews views_;
    OfflineMatchController& driver_;
    engine::EventSubscription<> _openSubscription;
    engine::EventSubscription<> _confirmSubscription;
    engine::EventSubscription<> _cancelSubscription;
    engine::EventSubscription<core::PlayerColor> _resultSubscription;
};

}  // namespace velmora::presentation
