#pragma once

#include <optional>

#include "core/move_option.hpp"
#include "core/player_color.hpp"
#include "core/ruleset_config.hpp"
#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "match/first_match_hints.hpp"
#include "match/online_hint_follower.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"

namespace velmora::engine {
class Button;
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::presentation {

class OfflineMatchController;

// The first-match hints: each hint shows once per installation, for this device's player
// (a human seat of a local match, or the player's seat online), at the card or move that
// calls for it, on a banner over the status line that leaves the board, the card and the
// buttons free. GOT IT or the back key hides it; the next hint replaces it; the match's end
// hides it. A local match's driver feeds it; online it follows the realtime service.
class FirstMatchHintController : public engine::Component {
  public:
    struct Views {
        engine::Node* banner = nullptr;
        engine::Text* text = nullptr;
        engine::Button* dismissButton = nullptr;
    };

    // `driver` is null online.
    FirstMatchHintController(Views views, OfflineMatchController* driver)
        : views_(views), driver_(driver) {}

    // The hidden banner on `canvas`, with its controller, for a local `driver` or (null)
    // the online match.
    static FirstMatchHintController& Build(engine::Node& canvas, OfflineMatchController* driver);

    const std::optional<FirstMatchHint>& Shown() const { return shown_; }
    // Shows the hint unless this installation has seen it, and marks it seen.
    void Offer(FirstMatchHint hint);
    void Dismiss();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void FollowDriver();
    void FollowOnlineMatch();
    void OnLocalCard(int roll);
    void OnLocalMove(const core::MoveOption& move);
    void OfferIfAny(std::optional<FirstMatchHint> hint);

    const Views views_;
    OfflineMatchController* driver_;
    core::RulesetConfig rules_;
    OnlineHintFollower online_;
    std::optional<FirstMatchHint> shown_;
    engine::EventSubscription<int> cardSubscription_;
    engine::EventSubscription<const core::MoveOption&> moveSubscription_;
    engine::EventSubscription<core::PlayerColor> resultSubscription_;
    engine::EventSubscription<const networking::MatchSnapshot&> snapshotSubscription_;
    engine::EventSubscription<const networking::TurnChangedMessage&> turnSubscription_;
    engine::EventSubscription<const networking::CardResultMessage&> onlineCardSubscription_;
    engine::EventSubscription<const networking::MoveAppliedMessage&> onlineMoveSubscription_;
    engine::EventSubscription<const networking::MatchEndedMessage&> endedSubscription_;
    engine::EventSubscription<> dismissSubscription_;
    engine::EventSubscription<> backSubscription_;
};

}  // namespace velmora::presentation
