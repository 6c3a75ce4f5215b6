#pragma once

#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "match/confirm_panel.hpp"
#include "protocol/match_messages.hpp"

namespace velmora::engine {
class Button;
class Node;
}  // namespace velmora::engine

namespace velmora::presentation {

// The online match's way to give up: the surrender button opens a confirmation, and only
// its confirm button sends the surrender to the server. Gone once the match has ended;
// made only for an online match.
class SurrenderController : public engine::Component {
  public:
    using Views = ConfirmViews;

    explicit SurrenderController(Views views) : views_(views) {}

    void AskToConfirm();
    void Confirm();
    void Cancel();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Task<> SendSurrender();

    const Views views_;
    bool _sent = false;
    engine::EventSubscription<> _surrenderSubscription;
    engine::EventSubscription<> _confirmSubscription;
    engine::EventSubscription<> _cancelSubscription;
    engine::EventSubscription<const networking::MatchEndedMessage&> _endedSubscription;
};

}  // namespace velmora::presentation
