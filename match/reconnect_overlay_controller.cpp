#include "match/reconnect_overlay_controller.hpp"

#include "engine/engine.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "ui/match_launch.hpp"
#include "ui/scene_names.hpp"

namespace velmora::match {

void ReconnectOverlayController::Start() {
    game_ = networking::QuorviGameService::Instance();
    realtime_ = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (game_) {
        // A loss reported while the failure shows keeps the failure and its buttons.
        lostSubscription_ = {game_->ConnectionLost, [this](const std::string&) {
                                 if (!lost_) ShowReconnecting();
                             }};
        restoredSubscription_ = {game_->ConnectionRestored, [this] { Hide(); }};
        failedSubscription_ = {game_->ReconnectAttemptsFailed, [this] { ShowLost(); }};
    }
    if (realtime_) {
        acceptedSubscription_ = {realtime_->ReconnectAccepted, [this] { Hide(); }};
        endedSubscription_ = {realtime_->MatchEnded,
                              [this](const protocol::MatchEndedMessage&) { Hide(); }};
    }
    if (views_.retryButton)
        retrySubscription_ = {views_.retryButton->OnClick(), [this] { Retry(); }};
    if (views_.leaveButton)
        leaveSubscription_ = {views_.leaveButton->OnClick(), [this] { Leave(); }};
    Hide();
}

void ReconnectOverlayController::OnDestroy() {
    lostSubscription_.Reset();
    restoredSubscription_.Reset();
    failedSubscription_.Reset();
    acceptedSubscription_.Reset();
    endedSubscription_.Reset();
    retrySubscription_.Reset();
    leaveSubscription_.Reset();
}

void ReconnectOverlayController::ShowReconnecting() {
    lost_ = false;
    if (views_.waitingMarks) views_.waitingMarks->SetActive(true);
    if (views_.actions) views_.actions->SetActive(false);
    SetVisible(true, "reconnect.reconnecting");
}

void ReconnectOverlayController::ShowLost() {
    lost_ = true;
    if (views_.waitingMarks) views_.waitingMarks->SetActive(false);
    if (views_.actions) views_.actions->SetActive(true);
    SetVisible(true, "reconnect.lost");
}

void ReconnectOverlayController::Hide() {
    lost_ = false;
    SetVisible(false, nullptr);
}

void ReconnectOverlayController::Retry() {
    ShowReconnecting();
    if (game_) game_->RetryConnectionNow();
}

// The match stays on the server (a bot plays the seat, or it ends when everyone is away);
// the client forgets it, and the running attempts then only bring the socket back.
void ReconnectOverlayController::Leave() {
    if (game_) game_->ClearCurrentMatch();
    ui::MatchLaunch{ui::MatchLaunchMode::Online}.Store(GetEngine().GetStore());
    GetEngine().LoadScene(ui::kLobbySceneName);
}

void ReconnectOverlayController::SetVisible(bool visible, const char* messageKey) {
    if (views_.messageText && messageKey) {
        views_.messageText->SetText(engine::Localized(messageKey));
    }
    if (views_.overlay) views_.overlay->SetActive(visible);
}

}  // namespace velmora::match
