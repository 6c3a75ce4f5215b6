#pragma once

#include <vector>

#include "core/player_color.hpp"
#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "protocol/card_sequence/match_replay_records.hpp"

namespace velmora::core {
struct MoveOption;
}

namespace velmora::presentation {

class OfflineMatchController;

// Records a local match as it is played, every card and move in the form a stored online
// match has (cards numbered from 1, each move naming its card), and at its end keeps it in
// the device's match book (scenes::LocalMatchBook) for the history's replays. A match left
// before its end is not kept; a rematch starts a new record.
class LocalMatchRecorder : public engine::Component {
  public:
    explicit LocalMatchRecorder(OfflineMatchController& driver) : driver_(driver) {}

    // The match recorded so far, as its replay reads it.
    networking::MatchReplayResponse Record() const;

  protected:
    void Start() override;

  private:
    void OnCard(int value);
    void OnMove(const core::MoveOption& move);
    void OnEnd(core::PlayerColor winner);

    OfflineMatchController& driver_;
    std::vector<networking::ExportedCard> cards_;
    std::vector<networking::MoveAppliedMessage> moves_;
    engine::EventSubscription<int> card_;
    engine::EventSubscription<const core::MoveOption&> move_;
    engine::EventSubscription<core::PlayerColor> end_;
};

}  // namespace velmora::presentation
