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

    int ActiveColor() const { return activeColor_; }
    float SecondsRemaining() const { return secondsRemaining_; }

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

    networking::MatchRealtimeService* realtime_ = nullptr;
    int activeColor_ = -1;
    float secondsRemaining_ = 0;
    engine::EventSubscription<const protocol::MatchSnapshot&> snapshotSubscription_;
    engine::EventSubscription<const protocol::TurnChangedMessage&> turnSubscription_;
    engine::EventSubscription<const protocol::PlayerStatusMessage&> statusSubscription_;
    engine::EventSubscription<const protocol::MatchEndedMessage&> endedSubscription_;
};

}  // namespace velmora::match
