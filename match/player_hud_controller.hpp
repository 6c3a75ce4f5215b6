#pragma once

#include <vector>

#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"

namespace velmora::networking {
class MatchRealtimeService;
}

namespace velmora::presentation {

class PlayerSeatView;

// Keeps the seat plates of an online match in step with the server: who sits where,
// whose turn it is with its countdown, connection and bot changes, and the match end.
class PlayerHudController : public engine::Component {
  public:
    // The server counts turn time in ticks of 0.2 s.
    static constexpr float TicksPerSecond = 5.0f;

    std::vector<PlayerSeatView*> seats;

    void Configure(std::vector<PlayerSeatView*> views) { seats = std::move(views); }

    int ActiveColor() const { return _activeColor; }
    float SecondsRemaining() const { return _secondsRemaining; }

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void OnSnapshot(const networking::MatchSnapshot* snapshot);
    void OnTurnChanged(const networking::TurnChangedMessage& message);
    void OnPlayerStatus(const networking::PlayerStatusMessage& message);
    void OnMatchEnded();
    void RefreshTurnIndicators();

    networking::MatchRealtimeService* _realtime = nullptr;
    int _activeColor = -1;
    float _secondsRemaining = 0;
    engine::EventSubscription<const networking::MatchSnapshot&> _snapshotSubscription;
    engine::EventSubscription<const networking::TurnChangedMessage&> _turnSubscription;
    engine::EventSubscription<const networking::PlayerStatusMessage&> _statusSubscription;
    engine::EventSubscription<const networking::MatchEndedMessage&> _endedSubscription;
};

}  // namespace velmora::presentation
