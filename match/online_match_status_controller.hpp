#pragma once

#include <string>

#include "engine/event.hpp"
#include "engine/localization/local_text.hpp"
#include "engine/scene/component.hpp"
#include "match/match_scene_views.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"

namespace velmora::networking {
class MatchRealtimeService;
}  // namespace velmora::networking

namespace velmora::protocol {
struct CardCheckResult;
}

namespace velmora::match {

// What an online match says in words: whose turn it is on the status line, and at the
// end who won, on the result panel whose button leads back to the lobby. Made only for an
// online match; it writes on the scene's status line and result panel.
class OnlineMatchStatusController : public engine::Component {
  public:
    static constexpr const char* YourTurnText = "YOUR TURN";
    static constexpr const char* WaitingText = "WAITING FOR PLAYERS...";
    explicit OnlineMatchStatusController(MatchSceneViews views) : views_(std::move(views)) {}

    // "YOUR TURN" for the local colour, else "TURN: " and the seat's name (or colour).
    static std::string TurnText(const protocol::MatchSnapshot* snapshot, int localColor,
                                int turnColor);

    // One line per seat of the card check's record.
    static std::string CardRecordText(const protocol::CardCheckResult* check);
    // "Cards verified", or what failed.
    static std::string CardVerdictText(const protocol::CardCheckResult& check);

    void ReturnToLobby();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    int LocalColor() const;
    void SetStatus(engine::LocalText text);
    void ShowTurn(int turnColor);

    const MatchSceneViews views_;
    networking::MatchRealtimeService* realtime_ = nullptr;
    engine::EventSubscription<const protocol::MatchSnapshot&> snapshotSubscription_;
    engine::EventSubscription<const protocol::TurnChangedMessage&> turnSubscription_;
    engine::EventSubscription<const protocol::MatchEndedMessage&> endedSubscription_;
    engine::EventSubscription<> backSubscription_;
};

}  // namespace velmora::match
