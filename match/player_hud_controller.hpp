#pragma once

#include <vector>

#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"

namespace velmora::networking {
class MatchRealtimeService;
}

namespace velmora::match {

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
    void OnSnapshot(const protocol::MatchSnapshot* snapshot);
    void OnTurnChanged(const protocol::TurnChangedMessage& message);
    void OnPlayerStatus(const protocol::PlayerStatusMessage& message);
    void OnMatchEnded();
    void RefreshTurnIndicators();

    networking::MatchRealtimeService* _realtime = nullptr;
    int _activeColor = -1;
    float _secondsRemaining = 0;
    engine::EventSubscription<const protocol::MatchSnapshot&> _snapshotSubscription;
    engine::EventSubscription<const protocol::TurnChangedMessage&> _turnSubscription;
    engine::EventSubscription<const protocol::PlayerStatusMessage&> _statusSubscription;
    engine::EventSubscription<const protocol::MatchEndedMessage&> _endedSubscription;
};

}  // namespace velmora::match
