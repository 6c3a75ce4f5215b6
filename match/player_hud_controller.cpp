#include "match/player_hud_controller.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "match/player_seat_view.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"

namespace velmora::match {

void PlayerHudController::Start() {
    realtime_ = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (!realtime_) return;
    snapshotSubscription_ = {realtime_->SnapshotReceived,
                             [this](const protocol::MatchSnapshot& s) { OnSnapshot(&s); }};
    turnSubscription_ = {realtime_->TurnChanged,
                         [this](const protocol::TurnChangedMessage& m) { OnTurnChanged(m); }};
    statusSubscription_ = {realtime_->PlayerStatusChanged,
                           [this](const protocol::PlayerStatusMessage& m) { OnPlayerStatus(m); }};
    endedSubscription_ = {realtime_->MatchEnded,
                          [this](const protocol::MatchEndedMessage&) { OnMatchEnded(); }};
    if (const protocol::MatchSnapshot* last = realtime_->LastSnapshot()) OnSnapshot(last);
}

void PlayerHudController::OnDestroy() {
    snapshotSubscription_.Reset();
    turnSubscription_.Reset();
    statusSubscription_.Reset();
    endedSubscription_.Reset();
}

void PlayerHudController::Update() {
    if (activeColor_ < 0) return;
    secondsRemaining_ =
        std::max(0.0f, secondsRemaining_ - static_cast<float>(GetEngine().GetTime().RealDelta()));
    for (PlayerSeatView* seat : seats) {
        if (seat && seat->Color() == activeColor_) {
            seat->SetTimer(secondsRemaining_);
            break;
        }
    }
}

void PlayerHudController::OnSnapshot(const protocol::MatchSnapshot* snapshot) {
    const auto* game = networking::QuorviGameService::Instance();
    const std::string ownUserId =
        game && game->Session() ? game->Session()->UserId() : std::string();
    for (PlayerSeatView* seat : seats) {
        if (!seat) continue;
        const protocol::PlayerSnapshot* player = nullptr;
        if (snapshot) {
            auto found = std::find_if(snapshot->players.begin(), snapshot->players.end(),
                                      [&](const auto& p) { return p.color == seat->Color(); });
            if (found != snapshot->players.end()) player = &*found;
        }
        seat->Bind(player);
        seat->SetOwn(player && !ownUserId.empty() && player->userId == ownUserId);
    }
    if (!snapshot) return;
    activeColor_ = snapshot->turnColor;
    secondsRemaining_ = static_cast<float>(snapshot->turnTicksRemaining) / TicksPerSecond;
    RefreshTurnIndicators();
}

void PlayerHudController::OnTurnChanged(const protocol::TurnChangedMessage& message) {
    activeColor_ = message.color;
    secondsRemaining_ = static_cast<float>(message.seconds);
    RefreshTurnIndicators();
}

void PlayerHudController::OnPlayerStatus(const protocol::PlayerStatusMessage& message) {
    if (message.userId.empty()) return;
    for (PlayerSeatView* seat : seats) {
        if (seat && seat->UserId() && *seat->UserId() == message.userId) {
            seat->SetConnected(message.connected);
            seat->SetBotControlled(message.botControlled);
        }
    }
}

void PlayerHudController::OnMatchEnded() {
    activeColor_ = -1;
    for (PlayerSeatView* seat : seats) {
        if (seat) seat->SetTurn(false, 0);
    }
}

void PlayerHudController::RefreshTurnIndicators() {
    for (PlayerSeatView* seat : seats) {
        if (seat) seat->SetTurn(seat->Color() == activeColor_, secondsRemaining_);
    }
}

}  // namespace velmora::match
