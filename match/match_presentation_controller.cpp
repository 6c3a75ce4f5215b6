#include "match/match_presentation_controller.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/tasks/awaitables.hpp"
#include "engine/ui/button.hpp"
#include "match/board_grid_map.hpp"
#include "match/card_flip_animator.hpp"
#include "match/pawn_view.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "settings/settings_service.hpp"
#include "ui/match_launch.hpp"
#include "voice/voice_chat_service.hpp"

namespace velmora::presentation {

using networking::CardResultMessage;
using networking::MatchSnapshot;
using networking::MoveAppliedMessage;
using networking::TurnChangedMessage;
using settings::SettingsService;

std::string MatchPresentationController::Key(int color, int index) {
    return std::to_string(color) + ":" + std::to_string(index);
}

PawnView* MatchPresentationController::View(int color, int index) const {
    const auto found = _byKey.find(Key(color, index));
    return found == _byKey.end() ? nullptr : found->second;
}

void MatchPresentationController::Start() {
    for (PawnView* view : pawns) {
        if (!view) continue;
        view->Initialize(view->Color(), view->PawnIndex());
        _viewSubscriptions.emplace_back(view->Clicked, [this](PawnView& v) { OnPawnClicked(v); });
        _viewSubscriptions.emplace_back(view->Stepped, [this](PawnView& v) { OnPawnStepped(v); });
        _byKey[Key(core::ToInt(view->Color()), view->PawnIndex())] = view;
    }
    if (cardButton) _cardButtonSubscription = {cardButton->OnClick(), [this] { RollCard(); }};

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
    if (const MatchSnapshot* last = _realtime->LastSnapshot()) OnSnapshot(last);
}

void MatchPresentationController::OnDestroy() {
    _snapshotSubscription.Reset();
    _cardSubscription.Reset();
    _moveSubscription.Reset();
    _turnSubscription.Reset();
    _endedSubscription.Reset();
    _cardButtonSubscription.Reset();
    _viewSubscriptions.clear();
}

void MatchPresentationController::ResolveLocalColor(const MatchSnapshot& snapshot) {
    const auto* game = networking::QuorviGameService::Instance();
    if (!game || !game->Session() || game->Session()->UserId().empty()) return;
    const std::string& userId = game->Session()->UserId();
    const auto found = std::find_if(snapshot.players.begin(), snapshot.players.end(),
                                    [&](const auto& player) { return player.userId == userId; });
    if (found != snapshot.players.end()) _localColor = found->color;
}

void MatchPresentationController::SetCardInteractable(bool value) {
    _cardWanted = value;
    if (cardButton) cardButton->SetInteractable(_cardWanted && !_animationBusy);
}

void MatchPresentationController::SetAnimationBusy(bool busy) {
    _animationBusy = busy;
    SetCardInteractable(_cardWanted);
}

void MatchPresentationController::ClearSelectable() {
    for (auto& [key, view] : _byKey) view->SetSelectable(false);
}

void MatchPresentationController::PlayEffect(const engine::AudioClip* clip, float volume) {
    if (sfxSource && clip && SettingsService::IsSoundEnabled())
        sfxSource->PlayOneShot(clip, volume);
}

void MatchPresentationController::OnSnapshot(const MatchSnapshot* snapshot) {
    if (!snapshot) {
        SetCardInteractable(false);
        return;
    }
    ResolveLocalColor(*snapshot);
    SetCardInteractable(snapshot->started && !snapshot->gameOver &&
                        snapshot->turnColor == _localColor && snapshot->pendingRoll == 0);
    if (!boardRect) return;
    for (const networking::PawnSnapshot& pawn : snapshot->pawns) {
        if (PawnView* view = View(pawn.color, pawn.index))
            view->Snap(boardRect->Rect(), pawn.progress);
    }
}

void MatchPresentationController::OnCardResult(const CardResultMessage& message) {
    ClearSelectable();
    SetCardInteractable(false);
    StartTask(RevealCard(message));
}

engine::Task<> MatchPresentationController::RevealCard(CardResultMessage message) {
    SetAnimationBusy(true);
    if (cardAnimator) {
        // A reveal that is still playing would ignore this one; let it finish first.
        auto previousRevealEnded = engine::WaitUntil([this] { return !cardAnimator->IsPlaying(); });
        co_await previousRevealEnded;
        bool revealed = false;
        cardAnimator->Play(message.value, [&revealed] { revealed = true; });
        auto revealEnded = engine::WaitUntil([&revealed] { return revealed; });
        co_await revealEnded;
    }
    SetAnimationBusy(false);

    if (message.forfeited || message.color != _localColor) co_return;
    if (message.singleChoice && message.legalPawns.size() == 1) {
        StartTask(SendLogged(_realtime->MovePawnAsync(message.legalPawns.front()),
                             "Auto move send failed: "));
        co_return;
    }
    for (int index : message.legalPawns) {
        if (PawnView* view = View(message.color, index)) view->SetSelectable(true);
    }
}

void MatchPresentationController::OnPawnClicked(PawnView& view) {
    if (_animationBusy || !_realtime || !view.Selectable()) return;
    ClearSelectable();
    StartTask(SendLogged(_realtime->MovePawnAsync(view.PawnIndex()), "Move send failed: "));
}

void MatchPresentationController::OnPawnStepped(PawnView&) {
    PlayEffect(pawnStepClip.get(), StepVolume);
}

void MatchPresentationController::RollCard() {
    if (scenes::MatchLaunch::Load(GetEngine().GetStore()).Mode ==
        scenes::MatchLaunchMode::OfflineBot) {
        return;
    }
    if (_animationBusy || !_realtime || (cardAnimator && cardAnimator->IsPlaying())) return;
    SetCardInteractable(false);
    StartTask(SendLogged(_realtime->RollCardAsync(), "Roll send failed: "));
}

void MatchPresentationController::OnMoveApplied(const MoveAppliedMessage& message) {
    ClearSelectable();
    if (!View(message.color, message.pawnIndex)) return;
    StartTask(AnimateMove(message));
}

engine::Task<> MatchPresentationController::AnimateMove(MoveAppliedMessage message) {
    PawnView* view = View(message.color, message.pawnIndex);
    SetAnimationBusy(true);
    if (boardRect) co_await view->AnimateTo(boardRect->Rect(), message.to);
    if (message.capture) {
        if (PawnView* captured = View(message.capture->color, message.capture->pawnIndex)) {
            PlayEffect(captureClip.get(), 1.0f);
            if (SettingsService::IsHapticEnabled()) GetEngine().GetPlatform().Vibrate();
            co_await CapturedReturn(*captured);
        }
    }
    SetAnimationBusy(false);
}

engine::Task<> MatchPresentationController::CapturedReturn(PawnView& view) {
    if (!boardRect) co_return;
    const engine::RectTransform& board = boardRect->Rect();
    const engine::Vec2 start = view.Rect().AnchoredPosition();
    const engine::Vec2 end = BoardGridMap::Anchored(board, view.Color(), -1, view.PawnIndex());
    const engine::Time& time = GetEngine().GetTime();
    double elapsed = 0;
    while (elapsed < CaptureReturnSeconds) {
        co_await engine::NextFrame();
        elapsed += time.GameDelta();
        const float t = static_cast<float>(std::clamp(elapsed / CaptureReturnSeconds, 0.0, 1.0));
        view.Rect().SetAnchoredPosition(start + (end - start) * (t * t));
        view.Rect().SetScale(1.0f + CaptureReturnGrowth * std::sin(std::numbers::pi_v<float> * t));
    }
    view.Rect().SetScale(1.0f);
    view.Snap(board, -1);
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

engine::Task<> MatchPresentationController::SendLogged(engine::Task<> send,
                                                       std::string failurePrefix) {
    try {
        co_await send;
    } catch (const std::exception& error) {
        engine::Log().warn("{}{}", failurePrefix, error.what());
    }
}

}  // namespace velmora::presentation
