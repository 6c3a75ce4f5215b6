/*
 * Connects the realtime service's match events to the board and the local player's input to
 * requests. A draw goes out through RollCard; its result comes back to OnCardResult, and
 * RevealCard then offers the legal pawns or sends the single choice itself. The board does not
 * move on a click: the pawn walks when the server's MoveApplied arrives. Two flags are shared
 * along this path: _cardWanted keeps what the last message allows, and _animationBusy holds input
 * back while a reveal or a walk is shown.
 */
#include "match/match_presentation_controller.hpp"

#include <algorithm>
#include <array>
#include <exception>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/tasks/awaitables.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "match/board_art.hpp"
#include "match/card_flip_animator.hpp"
#include "match/pawn_view.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "ui/match_launch.hpp"
#include "voice/voice_chat_service.hpp"

namespace velmora::presentation {

using networking::CardResultMessage;
using networking::MatchSnapshot;
using networking::MoveAppliedMessage;
using networking::TurnChangedMessage;
MatchPresentationController::MatchPresentationController(MatchSceneViews views)
    : views_(std::move(views)) {}

std::string MatchPresentationController::Key(int color, int index) {
    return PawnBoard::Key(color, index);
}

PawnView* MatchPresentationController::View(int color, int index) const {
    return _byKey.View(color, index);
}

// The effects must exist before the pawns are registered, because OnPawnStepped uses them
// unchecked. Without a realtime service the pawns and the button are still hooked up, but their
// handlers return early.
void MatchPresentationController::Start() {
    _effects.emplace(GetEngine(), views_);
    for (PawnView* view : views_.pawns) {
        if (!view) continue;
        _byKey.Add(
            *view, [this](PawnView& v) { OnPawnClicked(v); },
            [this](PawnView& v) { OnPawnStepped(v); });
    }
    if (engine::Button* cardButton = views_.cardButton)
        _cardButtonSubscription = {cardButton->OnClick(), [this] { RollCard(); }};

    _realtime = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (!_realtime) return;
    _snapshotSubscription = {_realtime->SnapshotReceived,
                             [this](const MatchSnapshot& s) { OnSnapshot(&s); }};
    _cardSubscription = {_realtime->CardResultReceived,
                         [this](const CardResultMessage& m) { OnCardResult(m); }};
    _moveSubscription = {_realtime->MoveApplied,
                         [this](const MoveAppliedMessage& m) { OnMoveApplied(m); }};
    _turnSubscription = {_realtime->TurnChanged,
                         [this](const TurnChangedMessage& m) { OnTurnChanged(m); }};
    _endedSubscription = {_realtime->MatchEnded,
                          [this](const networking::MatchEndedMessage&) { OnMatchEnded(); }};
    // A snapshot may have come before this subscription; without replaying it the board would stay
    // unset until the next one.
    if (const MatchSnapshot* last = _realtime->LastSnapshot()) OnSnapshot(last);
}

// The handlers capture this, so they are released before the component goes away.
void MatchPresentationController::OnDestroy() {
    _snapshotSubscription.Reset();
    _cardSubscription.Reset();
    _moveSubscription.Reset();
    _turnSubscription.Reset();
    _endedSubscription.Reset();
    _cardButtonSubscription.Reset();
    _byKey.Clear();
}

// Finds the player's colour by user id. With no session, an empty id or no matching player,
// _localColor keeps its value, which is -1 at the start.
void MatchPresentationController::ResolveLocalColor(const MatchSnapshot& snapshot) {
    const auto* game = networking::QuorviGameService::Instance();
    if (!game || !game->Session() || game->Session()->UserId().empty()) return;
    const std::string& userId = game->Session()->UserId();
    const auto found = std::find_if(snapshot.players.begin(), snapshot.players.end(),
                                    [&](const auto& player) { return player.userId == userId; });
    if (found != snapshot.players.end()) _localColor = found->color;
}

// Stores the wish even while an animation blocks the button. If the local turn begins during a
// walk, _cardWanted becomes true but the button stays off; when the walk ends,
// SetAnimationBusy(false) applies the stored wish and turns it on.
void MatchPresentationController::SetCardInteractable(bool value) {
    _cardWanted = value;
    if (views_.cardButton) views_.cardButton->SetInteractable(_cardWanted && !_animationBusy);
}

void MatchPresentationController::SetAnimationBusy(bool busy) {
    _animationBusy = busy;
    SetCardInteractable(_cardWanted);
}

void MatchPresentationController::ClearSelectable() {
    _byKey.ClearSelectable();
}

// Colours nobody sits at are out of play, as in a match on this device: no pawns, and a
// grey yard and lane.
void MatchPresentationController::ShowColorsInPlay(const MatchSnapshot& snapshot) {
    // An empty player list leaves the board as it is; going on would hide every pawn.
    if (snapshot.players.empty()) return;
    std::array<bool, core::kColorCount> inPlay{};
    for (const networking::PlayerSnapshot& player : snapshot.players) {
        // The colour comes from a message and is used as an array index, so values out of range
        // are skipped. With players at 0 and 2, the pawns of colour 1 are hidden.
        if (player.color >= 0 && player.color < core::kColorCount) inPlay[player.color] = true;
    }
    if (views_.boardView) views_.boardView->SetColorsInPlay(inPlay);
    for (PawnView* view : views_.pawns) {
        if (view) view->GetNode().SetActive(inPlay[core::ToInt(view->Color())]);
    }
}

void MatchPresentationController::OnSnapshot(const MatchSnapshot* snapshot) {
    if (!snapshot) {
        SetCardInteractable(false);
        return;
    }
    // Must come before the turn check below, which compares against _localColor.
    ResolveLocalColor(*snapshot);
    // A pending roll other than 0 keeps the button off, so no second card is asked for while one
    // is still to be played.
    SetCardInteractable(snapshot->started && !snapshot->gameOver &&
                        snapshot->turnColor == _localColor && snapshot->pendingRoll == 0);
    ShowColorsInPlay(*snapshot);
    if (!views_.boardRect) return;
    for (const networking::PawnSnapshot& pawn : snapshot->pawns) {
        // Puts the pawn on its cell at once, without a walk; pawns with no view are passed over.
        if (PawnView* view = View(pawn.color, pawn.index))
            view->Snap(views_.boardRect->Rect(), pawn.progress);
    }
}

void MatchPresentationController::OnCardResult(const CardResultMessage& message) {
    ClearSelectable();
    SetCardInteractable(false);
    StartTask(RevealCard(message));
}

// Takes the message by value, since the task runs on after the event handler that got the
// reference has returned.
engine::Task<> MatchPresentationController::RevealCard(CardResultMessage message) {
    SetAnimationBusy(true);
    if (views_.noMoveBadge) views_.noMoveBadge->SetActive(false);
    if (CardFlipAnimator* cardAnimator = views_.cardAnimator) {
        // A reveal that is still playing would ignore this one; let it finish first.
        auto previousRevealEnded =
            engine::WaitUntil([cardAnimator] { return !cardAnimator->IsPlaying(); });
        co_await previousRevealEnded;
        // Lives in the coroutine's frame, which the wait below keeps alive until the callback has
        // set it.
        bool revealed = false;
        cardAnimator->Play(message.value, [&revealed] { revealed = true; });
        auto revealEnded = engine::WaitUntil([&revealed] { return revealed; });
        co_await revealEnded;
    }
    // Cleared before pawns become selectable, because OnPawnClicked ignores clicks while this is
    // set.
    SetAnimationBusy(false);
    // Stays over the card until the next one is drawn, so that it can be read after the
    // turn has passed.
    if (views_.noMoveBadge && !message.forfeited && message.legalPawns.empty())
        views_.noMoveBadge->SetActive(true);

    // The badge above is for any player's draw; from here on only the local player's own card
    // matters.
    if (message.forfeited || message.color != _localColor) co_return;
    // The size check makes front() valid. With singleChoice and legal pawns {2}, pawn 2 is sent
    // without a click; without singleChoice it just becomes selectable.
    if (message.singleChoice && message.legalPawns.size() == 1) {
        StartTask(SendLogged(_realtime->MovePawnAsync(message.legalPawns.front()),
                             "Auto move send failed: "));
        co_return;
    }
    for (int index : message.legalPawns) {
        if (PawnView* view = View(message.color, index)) view->SetSelectable(true);
    }
    if (!message.legalPawns.empty() && views_.modeStatusText)
        views_.modeStatusText->SetText(engine::Localized("match.choose_pawn"));
}

void MatchPresentationController::OnPawnClicked(PawnView& view) {
    if (_animationBusy || !_realtime || !view.Selectable()) return;
    // The marks go before the request does, so a second click finds no selectable pawn and sends
    // nothing.
    ClearSelectable();
    StartTask(SendLogged(_realtime->MovePawnAsync(view.PawnIndex()), "Move send failed: "));
}

void MatchPresentationController::OnPawnStepped(PawnView&) {
    _effects->PlayStep();
}

// Does nothing in an OfflineBot match, even if a realtime service is present. The mode is read
// from the store at each press.
void MatchPresentationController::RollCard() {
    if (scenes::MatchLaunch::Load(GetEngine().GetStore()).Mode ==
        scenes::MatchLaunchMode::OfflineBot) {
        return;
    }
    if (_animationBusy || !_realtime || (views_.cardAnimator && views_.cardAnimator->IsPlaying()))
        return;
    // Turned off before the answer comes, so that a second press cannot send another roll; a later
    // snapshot or turn message turns it on again.
    SetCardInteractable(false);
    StartTask(SendLogged(_realtime->RollCardAsync(), "Roll send failed: "));
}

void MatchPresentationController::OnMoveApplied(const MoveAppliedMessage& message) {
    ClearSelectable();
    // AnimateMove uses the view without a check, so a move of an unknown pawn has to stop here.
    if (!View(message.color, message.pawnIndex)) return;
    StartTask(AnimateMove(message));
}

// The walk is awaited before the capture, so the captured pawn leaves only after the other has
// arrived. Input stays blocked through both.
engine::Task<> MatchPresentationController::AnimateMove(MoveAppliedMessage message) {
    PawnView* view = View(message.color, message.pawnIndex);
    SetAnimationBusy(true);
    if (views_.boardRect) co_await view->AnimateTo(views_.boardRect->Rect(), message.to);
    if (message.capture) {
        if (PawnView* captured = View(message.capture->color, message.capture->pawnIndex))
            co_await _effects->PlayCapture(*captured, CaptureMotion::SlideHome);
    }
    SetAnimationBusy(false);
}

void MatchPresentationController::OnTurnChanged(const TurnChangedMessage& message) {
    ClearSelectable();
    SetCardInteractable(message.color == _localColor);
}

void MatchPresentationController::OnMatchEnded() {
    ClearSelectable();
    SetCardInteractable(false);
    if (auto* game = networking::QuorviGameService::Instance()) game->ClearCurrentMatch();
    if (auto* voice = voice::VoiceChatService::Instance())
        GetEngine().Spawn(voice->DisconnectAsync());
}

// Awaits a request and turns a std::exception from it into a logged warning, so a failed send does
// not end the calling task with an error. The prefix is held by value because the caller's text
// may be gone by then.
engine::Task<> MatchPresentationController::SendLogged(engine::Task<> send,
                                                       std::string failurePrefix) {
    try {
        co_await send;
    } catch (const std::exception& error) {
        engine::Log().warn("{}{}", failurePrefix, error.what());
    }
}

}  // namespace velmora::presentation
