#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bot_brain.hpp"
#include "core/match_state.hpp"
#include "core/move_option.hpp"
#include "core/ruleset_config.hpp"
#include "core/turn_clock.hpp"
#include "engine/event.hpp"
#include "engine/localization/local_text.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "match/local_match_setup.hpp"
#include "match/match_effects.hpp"
#include "match/match_scene_views.hpp"
#include "match/pawn_board.hpp"
#include "ui/match_launch.hpp"

namespace velmora::presentation {

class PawnView;

// Drives a match that runs entirely on this device: against a bot, two people on one
// device, or practice. The turn decisions come from core::TurnFlow; this adds the card
// draws, the pauses and animations, the human's turn timer and the result panel (with its
// rematch). The match
// scene makes it, with the scene's views and the match launch, only for a match on this
// device.
class OfflineMatchController : public engine::Component {
  public:
    static constexpr double BotPauseSeconds = 0.45;
    static constexpr double AutomaticMovePauseSeconds = 0.16;
    static constexpr double NoMovePauseSeconds = 0.35;
    static constexpr double ThreeSixesPauseSeconds = 0.55;
    static constexpr double CapturePulseSeconds = MatchEffects::CapturePulseSeconds;
    static constexpr float StepVolume = MatchEffects::StepVolume;

    OfflineMatchController(MatchSceneViews views, scenes::MatchLaunch launch);

    const MatchSceneViews& Views() const { return views_; }

    // The card draw's random bytes; the operating system's generator unless replaced.
    std::function<std::uint8_t()> byteSource;
    // Seeds the bot instead of the millisecond tick counter, for repeatable runs.
    std::optional<int> botSeed;

    // Raised for whoever watches the match (the headless autoplay takes its pictures then).
    engine::Event<int> CardRevealed;
    engine::Event<const core::MoveOption&> MoveStarted;
    engine::Event<PawnView&> CaptureStarted;
    engine::Event<core::PlayerColor> ResultShown;

    static std::string Key(core::PlayerColor color, int index);

    const LocalMatchSetup& Setup() const { return setup_; }
    const core::MatchState* State() const { return state_ ? &*state_ : nullptr; }
    // The match itself, for tests that set up a position.
    core::MatchState* State() { return state_ ? &*state_ : nullptr; }
    const core::RulesetConfig& Rules() const { return rules_; }
    core::BotDifficulty Difficulty() const { return difficulty_; }
    int PendingRoll() const { return pendingRoll_; }
    bool Busy() const { return busy_; }
    // Real-time second at which the current human turn expires, were no dialog to open.
    double TurnDeadline() const;
    // True while a dialog of PauseWhileShown is open: the human's turn timer stands still
    // and the bot waits before its next draw or move.
    bool TimersPaused() const;
    // Pauses the match's timers while `dialog` is active (the leave question, say).
    void PauseWhileShown(engine::Node& dialog) { pausingDialogs_.push_back(&dialog); }
    const std::vector<core::MoveOption>& PendingMoves() const { return pendingMoves_; }
    PawnView* View(core::PlayerColor color, int index) const;

    void RollCard();
    void OnPawnClicked(PawnView& view);
    void OnPawnStepped(PawnView& view);
    void ReturnToLobby();
    // The same kind of match again, from the start: the scene is loaded anew.
    void Rematch();
    // One card value 1..6: bytes above 251 are drawn again.
    int NextCardValue();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    core::MatchState CreateInitialState() const;
    void ConfigureSeats();
    void BeginTurn(core::PlayerColor color);
    void UpdateSeatTurns();
    void AdvanceTurn();
    void ClearSelection();
    void ClearPendingCard();
    void SetCardInteractable(bool value);
    void SetStatus(engine::LocalText text);
    void ShowNoMove(bool shown);
    void ShowResult(core::PlayerColor winner);
    bool IsHumanTurn() const;
    bool MatchRunning() const;
    engine::Task<> RollAndResolve(core::PlayerColor color, bool automatic);
    // Plays the card flip and waits for its completion call; at once without a card view.
    engine::Task<> RevealCard(int roll);
    engine::Task<> PlayAutomaticMove(core::MoveOption move, int roll);
    engine::Task<> ApplyMoveFlow(core::MoveOption move, int roll);
    // Ends at once unless a pausing dialog is open, else when the last one closes.
    engine::Task<> WaitWhilePaused();
    void FollowPausingDialogs();

    const MatchSceneViews views_;
    const scenes::MatchLaunch launch_;
    LocalMatchSetup setup_;
    PawnBoard board_;
    std::optional<MatchEffects> effects_;
    std::vector<core::MoveOption> pendingMoves_;
    std::optional<core::MatchState> state_;
    core::RulesetConfig rules_;
    std::optional<core::BotBrain> bot_;
    core::BotDifficulty difficulty_ = core::BotDifficulty::Normal;
    int pendingRoll_ = 0;
    bool busy_ = false;
    core::TurnClock turnClock_;
    std::vector<engine::Node*> pausingDialogs_;
    std::vector<engine::EventSubscription<>> buttonSubscriptions_;
};

}  // namespace velmora::presentation
