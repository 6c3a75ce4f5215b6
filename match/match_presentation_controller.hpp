#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "match/match_effects.hpp"
#include "match/match_scene_views.hpp"
#include "match/pawn_board.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"

namespace velmora::networking {
class MatchRealtimeService;
}

namespace velmora::match {

class PawnView;

// The board side of an online match. The server decides every rule; this turns its match
// messages into pictures (pawns placed and walked, cards revealed, captures sent home) and
// the local player's two actions, drawing a card and picking a pawn, into requests.
class MatchPresentationController : public engine::Component {
  public:
    static constexpr const char* ChooseAPawnText = "CHOOSE A PAWN";

    static constexpr float StepVolume = MatchEffects::StepVolume;
    static constexpr double CaptureReturnSeconds = MatchEffects::CaptureSlideSeconds;
    static constexpr float CaptureReturnGrowth = MatchEffects::CaptureSlideGrowth;

    explicit MatchPresentationController(MatchSceneViews views);

    const MatchSceneViews& Views() const { return views_; }

    static std::string Key(int color, int index);

    int LocalColor() const { return _localColor; }
    bool AnimationBusy() const { return _animationBusy; }
    PawnView* View(int color, int index) const;

    void RollCard();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void ResolveLocalColor(const protocol::MatchSnapshot& snapshot);
    void SetCardInteractable(bool value);
    void SetAnimationBusy(bool busy);
    void ClearSelectable();

    void OnSnapshot(const protocol::MatchSnapshot* snapshot);
    void ShowColorsInPlay(const protocol::MatchSnapshot& snapshot);
    void OnCardResult(const protocol::CardResultMessage& message);
    void OnMoveApplied(const protocol::MoveAppliedMessage& message);
    void OnTurnChanged(const protocol::TurnChangedMessage& message);
    void OnMatchEnded();
    void OnPawnClicked(PawnView& view);
    void OnPawnStepped(PawnView& view);

    engine::Task<> RevealCard(protocol::CardResultMessage message);
    engine::Task<> AnimateMove(protocol::MoveAppliedMessage message);
    static engine::Task<> SendLogged(engine::Task<> send, std::string failurePrefix);

    const MatchSceneViews views_;
    PawnBoard _byKey;
    std::optional<MatchEffects> _effects;
    networking::MatchRealtimeService* _realtime = nullptr;
    int _localColor = -1;
    bool _animationBusy = false;
    // What the server's last message says about the card button; it takes clicks only
    // while this holds and no reveal or move is being shown.
    bool _cardWanted = false;

    engine::EventSubscription<> _cardButtonSubscription;
    engine::EventSubscription<const protocol::MatchSnapshot&> _snapshotSubscription;
    engine::EventSubscription<const protocol::CardResultMessage&> _cardSubscription;
    engine::EventSubscription<const protocol::MoveAppliedMessage&> _moveSubscription;
    engine::EventSubscription<const protocol::TurnChangedMessage&> _turnSubscription;
    engine::EventSubscription<const protocol::MatchEndedMessage&> _endedSubscription;
};

}  // namespace velmora::match
