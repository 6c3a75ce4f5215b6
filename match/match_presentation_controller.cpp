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

namespace velmora::match {

using protocol::CardResultMessage;
using protocol::MatchSnapshot;
using protocol::MoveAppliedMessage;
using protocol::TurnChangedMessage;
MatchPresentationController::MatchPresentationController(MatchSceneViews views)
    : views_(std::move(views)) {}

std::string MatchPresentationController::Key(int color, int index) {
    return PawnBoard::Key(color, index);
}

PawnView* MatchPresentationController::View(int color, int index) const {
    return byKey_.View(color, index);
}

void MatchPresentationController::Start() {
    effects_.emplace(GetEngine(), views_);
    for (PawnView* view : views_.pawns) {
        if (!view) continue;
        byKey_.Add(
            *view, [this](PawnView& v) { OnPawnClicked(v); },
            [this](PawnView& v) { OnPawnStepped(v); });
    }
    if (engine::Button* cardButton = views_.cardButton)
        cardButtonSubscription_ = {cardButton->OnClick(), [this] { RollCard(); }};

    realtime_ = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (!realtime_) return;
    snapshotSubscription_ = {realtime_->SnapshotReceived,
                             [this](const MatchSnapshot& s) { OnSnapshot(&s); }};
    cardSubscription_ = {realtime_->CardResultReceived,
                         [this](const CardResultMessage& m) { OnCardResult(m); }};
    moveSubscription_ = {realtime_->MoveApplied,
                         [this](const MoveAppliedMessage& m) { OnMoveApplied(m); }};
    turnSubscription_ = {realtime_->TurnChanged,
                         [this](const TurnChangedMessage& m) { OnTurnChanged(m); }};
    endedSubscription_ = {realtime_->MatchEnded,
                          [this](const protocol::MatchEndedMessage&) { OnMatchEnded(); }};
    if (const MatchSnapshot* last = realtime_->LastSnapshot()) OnSnapshot(last);
}

void MatchPresentationController::OnDestroy() {
    snapshotSubscription_.Reset();
    cardSubscription_.Reset();
    moveSubscription_.Reset();
    turnSubscription_.Reset();
    endedSubscription_.Reset();
    cardButtonSubscription_.Reset();
    byKey_.Clear();
}

void MatchPresentationController::ResolveLocalColor(const MatchSnapshot& snapshot) {
    const auto* game = networking::QuorviGameService::Instance();
    if (!game || !game->Session() || game->Session()->UserId().empty()) return;
    const std::string& userId = game->Session()->UserId();
    const auto found = std::find_if(snapshot.players.begin(), snapshot.players.end(),
                                    [&](const auto& player) { return player.userId == userId; });
    if (found != snapshot.players.end()) localColor_ = found->color;
}

void MatchPresentationController::SetCardInteractable(bool value) {
    cardWanted_ = value;
    if (views_.cardButton) views_.cardButton->SetInteractable(cardWanted_ && !animationBusy_);
}

void MatchPresentationController::SetAnimationBusy(bool busy) {
    animationBusy_ = busy;
    SetCardInteractable(cardWanted_);
}

void MatchPresentationController::ClearSelectable() {
    byKey_.ClearSelectable();
}

// Colours nobody sits at are out of play, as in a match on this device: no pawns, and a
// grey yard and lane.
void MatchPresentationController::ShowColorsInPlay(const MatchSnapshot& snapshot) {
    if (snapshot.players.empty()) return;
    std::array<bool, core::kColorCount> inPlay{};
    for (const protocol::PlayerSnapshot& player : snapshot.players) {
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
    ResolveLocalColor(*snapshot);
    SetCardInteractable(snapshot->started && !snapshot->gameOver &&
                        snapshot->turnColor == localColor_ && snapshot->pendingRoll == 0);
    ShowColorsInPlay(*snapshot);
    if (!views_.boardRect) return;
    for (const protocol::PawnSnapshot& pawn : snapshot->pawns) {
        if (PawnView* view = View(pawn.color, pawn.index))
            view->Snap(views_.boardRect->Rect(), pawn.progress);
    }
}

void MatchPresentationController::OnCardResult(const CardResultMessage& message) {
    ClearSelectable();
    SetCardInteractable(false);
    StartTask(RevealCard(message));
}

engine::Task<> MatchPresentationController::RevealCard(CardResultMessage message) {
    SetAnimationBusy(true);
    if (views_.noMoveBadge) views_.noMoveBadge->SetActive(false);
    if (CardFlipAnimator* cardAnimator = views_.cardAnimator) {
        // A reveal that is still playing would ignore this one; let it finish first.
        auto previousRevealEnded =
            engine::WaitUntil([cardAnimator] { return !cardAnimator->IsPlaying(); });
        co_await previousRevealEnded;
        bool revealed = false;
        cardAnimator->Play(message.value, [&revealed] { revealed = true; });
        auto revealEnded = engine::WaitUntil([&revealed] { return revealed; });
        co_await revealEnded;
    }
    SetAnimationBusy(false);
    // Stays over the card until the next one is drawn, so that it can be read after the
    // turn has passed.
    if (views_.noMoveBadge && !message.forfeited && message.legalPawns.empty())
        views_.noMoveBadge->SetActive(true);

    if (message.forfeited || message.color != localColor_) co_return;
    if (message.singleChoice && message.legalPawns.size() == 1) {
        StartTask(SendLogged(realtime_->MovePawnAsync(message.legalPawns.front()),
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
    if (animationBusy_ || !realtime_ || !view.Selectable()) return;
    ClearSelectable();
    StartTask(SendLogged(realtime_->MovePawnAsync(view.PawnIndex()), "Move send failed: "));
}

void MatchPresentationController::OnPawnStepped(PawnView&) {
    effects_->PlayStep();
}

void MatchPresentationController::RollCard() {
    if (ui::MatchLaunch::Load(GetEngine().GetStore()).Mode == ui::MatchLaunchMode::OfflineBot) {
        return;
    }
    if (animationBusy_ || !realtime_ || (views_.cardAnimator && views_.cardAnimator->IsPlaying()))
        return;
    SetCardInteractable(false);
    StartTask(SendLogged(realtime_->RollCardAsync(), "Roll send failed: "));
}

void MatchPresentationController::OnMoveApplied(const MoveAppliedMessage& message) {
    ClearSelectable();
    if (!View(message.color, message.pawnIndex)) return;
    StartTask(AnimateMove(message));
}

engine::Task<> MatchPresentationController::AnimateMove(MoveAppliedMessage message) {
    PawnView* view = View(message.color, message.pawnIndex);
    SetAnimationBusy(true);
    if (views_.boardRect) co_await view->AnimateTo(views_.boardRect->Rect(), message.to);
    if (message.capture) {
        if (PawnView* captured = View(message.capture->color, message.capture->pawnIndex))
            co_await effects_->PlayCapture(*captured, CaptureMotion::SlideHome);
    }
    SetAnimationBusy(false);
}

void MatchPresentationController::OnTurnChanged(const TurnChangedMessage& message) {
    ClearSelectable();
    SetCardInteractable(message.color == localColor_);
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

}  // namespace velmora::match
