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

    int LocalColor() const { return localColor_; }
    bool AnimationBusy() const { return animationBusy_; }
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
    PawnBoard byKey_;
    std::optional<MatchEffects> effects_;
    networking::MatchRealtimeService* realtime_ = nullptr;
    int localColor_ = -1;
    bool animationBusy_ = false;
    // What the server's last message says about the card button; it takes clicks only
    // while this holds and no reveal or move is being shown.
    bool cardWanted_ = false;

    engine::EventSubscription<> cardButtonSubscription_;
    engine::EventSubscription<const protocol::MatchSnapshot&> snapshotSubscription_;
    engine::EventSubscription<const protocol::CardResultMessage&> cardSubscription_;
    engine::EventSubscription<const protocol::MoveAppliedMessage&> moveSubscription_;
    engine::EventSubscription<const protocol::TurnChangedMessage&> turnSubscription_;
    engine::EventSubscription<const protocol::MatchEndedMessage&> endedSubscription_;
};

}  // namespace velmora::match
