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
struct CardCheckResult;
}  // namespace velmora::networking

namespace velmora::presentation {

// What an online match says in words: whose turn it is on the status line, and at the
// end who won, on the result panel whose button leads back to the lobby. Made only for an
// online match; it writes on the scene's status line and result panel.
class OnlineMatchStatusController : public engine::Component {
  public:
    static constexpr const char* YourTurnText = "YOUR TURN";
    static constexpr const char* WaitingText = "WAITING FOR PLAYERS...";
    explicit OnlineMatchStatusController(MatchSceneViews views) : views_(std::move(views)) {}

    // "YOUR TURN" for the local colour, else "TURN: " and the seat's name (or colour).
    static std::string TurnText(const networking::MatchSnapshot* snapshot, int localColor,
                                int turnColor);

    // One line per seat of the card check's record.
    static std::string CardRecordText(const networking::CardCheckResult* check);
    // "Cards verified", or what failed.
    static std::string CardVerdictText(const networking::CardCheckResult& check);

    void ReturnToLobby();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    int LocalColor() const;
    void SetStatus(engine::LocalText text);
    void ShowTurn(int turnColor);

    const MatchSceneViews views_;
    networking::MatchRealtimeService* _realtime = nullptr;
    engine::EventSubscription<const networking::MatchSnapshot&> _snapshotSubscription;
    engine::EventSubscription<const networking::TurnChangedMessage&> _turnSubscription;
    engine::EventSubscription<const networking::MatchEndedMessage&> _endedSubscription;
    engine::EventSubscription<> _backSubscription;
};

}  // namespace velmora::presentation
