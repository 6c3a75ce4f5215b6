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

namespace velmora::presentation {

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
    void ResolveLocalColor(const networking::MatchSnapshot& snapshot);
    void SetCardInteractable(bool value);
    void SetAnimationBusy(bool busy);
    void ClearSelectable();

    void OnSnapshot(const networking::MatchSnapshot* snapshot);
    void ShowColorsInPlay(const networking::MatchSnapshot& snapshot);
    void OnCardResult(const networking::CardResultMessage& message);
    void OnMoveApplied(const networking::MoveAppliedMessage& message);
    void OnTurnChanged(const networking::TurnChangedMessage& message);
    void OnMatchEnded();
    void OnPawnClicked(PawnView& view);
    void OnPawnStepped(PawnView& view);

    engine::Task<> RevealCard(networking::CardResultMessage message);
    engine::Task<> AnimateMove(networking::MoveAppliedMessage message);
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
    engine::EventSubscription<const networking::MatchSnapshot&> _snapshotSubscription;
    engine::EventSubscription<const networking::CardResultMessage&> _cardSubscription;
    engine::EventSubscription<const networking::MoveAppliedMessage&> _moveSubscription;
    engine::EventSubscription<const networking::TurnChangedMessage&> _turnSubscription;
    engine::EventSubscription<const networking::MatchEndedMessage&> _endedSubscription;
};

}  // namespace velmora::presentation
