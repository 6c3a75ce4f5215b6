#pragma once

#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "match/confirm_panel.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"

namespace velmora::engine {
class Button;
class Node;
}  // namespace velmora::engine

namespace velmora::presentation {

// The online match's way to give up: the surrender button opens a confirmation, and only
// its confirm button sends the surrender to the server. The confirmation says what follows in
// the snapshot's mode: the opponent wins at once, or the others play on without the player.
// Gone once the match has ended (for the player: their own end arrives at once); made only
// for an online match.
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
    void ShowHintFor(const std::string& mode);

    const Views views_;
    bool _sent = false;
    engine::EventSubscription<> _surrenderSubscription;
    engine::EventSubscription<> _confirmSubscription;
    engine::EventSubscription<> _cancelSubscription;
    engine::EventSubscription<const networking::MatchEndedMessage&> _endedSubscription;
    engine::EventSubscription<const networking::MatchSnapshot&> _snapshotSubscription;
};

}  // namespace velmora::presentation
