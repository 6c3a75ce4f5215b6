#pragma once

#include <optional>

#include "core/move_option.hpp"
#include "core/player_color.hpp"
#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "match/first_match_hints.hpp"

namespace velmora::engine {
class Button;
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::presentation {

class OfflineMatchController;

// The first-match hints of a match on this device: each hint shows once per installation,
// for a human seat, at the card or move that calls for it, on a banner over the status
// line that leaves the board, the card and the buttons free. GOT IT or the back key hides
// it; the next hint replaces it; the result hides it.
class FirstMatchHintController : public engine::Component {
  public:
    struct Views {
        engine::Node* banner = nullptr;
        engine::Text* text = nullptr;
        engine::Button* dismissButton = nullptr;
    };

    FirstMatchHintController(Views views, OfflineMatchController& driver)
        : views_(views), driver_(driver) {}

    // The hidden banner on `canvas`, with its controller, for `driver`.
    static FirstMatchHintController& Build(engine::Node& canvas, OfflineMatchController& driver);

    const std::optional<FirstMatchHint>& Shown() const { return shown_; }
    // Shows the hint unless this installation has seen it, and marks it seen.
    void Offer(FirstMatchHint hint);
    void Dismiss();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void OnCard(int roll);
    void OnMove(const core::MoveOption& move);

    const Views views_;
    OfflineMatchController& driver_;
    std::optional<FirstMatchHint> shown_;
    engine::EventSubscription<int> cardSubscription_;
    engine::EventSubscription<const core::MoveOption&> moveSubscription_;
    engine::EventSubscription<core::PlayerColor> resultSubscription_;
    engine::EventSubscription<> dismissSubscription_;
    engine::EventSubscription<> backSubscription_;
};

}  // namespace velmora::presentation
