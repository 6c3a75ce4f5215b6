/*
 * Maps connection events to one of three views: hidden, reconnecting, or lost with its buttons.
 * Events and clicks end in ShowReconnecting, ShowLost or Hide, except Leave, which changes the
 * scene. The _lost flag remembers that the failure is on screen, so further loss reports do not
 * take the buttons away; a retry or a Hide clears it.
 */
#include "match/reconnect_overlay_controller.hpp"

#include "engine/engine.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "ui/match_launch.hpp"
#include "ui/scene_names.hpp"

namespace velmora::presentation {

void ReconnectOverlayController::Start() {
    _game = networking::QuorviGameService::Instance();
    _realtime = GetEngine().FindComponent<networking::MatchRealtimeService>();
    // Each service is optional: without one, its events are not wired and the rest is still set
    // up.
    if (_game) {
        // A loss reported while the failure shows keeps the failure and its buttons.
        _lostSubscription = {_game->ConnectionLost, [this](const std::string&) {
                                 if (!_lost) ShowReconnecting();
                             }};
        _restoredSubscription = {_game->ConnectionRestored, [this] { Hide(); }};
        _failedSubscription = {_game->ReconnectAttemptsFailed, [this] { ShowLost(); }};
    }
    if (_realtime) {
        _acceptedSubscription = {_realtime->ReconnectAccepted, [this] { Hide(); }};
        _endedSubscription = {_realtime->MatchEnded,
                              [this](const networking::MatchEndedMessage&) { Hide(); }};
    }
    if (views_.retryButton)
        _retrySubscription = {views_.retryButton->OnClick(), [this] { Retry(); }};
    if (views_.leaveButton)
        _leaveSubscription = {views_.leaveButton->OnClick(), [this] { Leave(); }};
    // The overlay may be active in the scene as built, so the hidden state is set here without
    // waiting for an event.
    Hide();
}

void ReconnectOverlayController::OnDestroy() {
    _lostSubscription.Reset();
    _restoredSubscription.Reset();
    _failedSubscription.Reset();
    _acceptedSubscription.Reset();
    _endedSubscription.Reset();
    _retrySubscription.Reset();
    _leaveSubscription.Reset();
}

void ReconnectOverlayController::ShowReconnecting() {
    _lost = false;
    // Both groups are set in each view, because Hide leaves them as they were and the next showing
    // must not inherit them.
    if (views_.waitingMarks) views_.waitingMarks->SetActive(true);
    if (views_.actions) views_.actions->SetActive(false);
    SetVisible(true, "reconnect.reconnecting");
}

void ReconnectOverlayController::ShowLost() {
    _lost = true;
    if (views_.waitingMarks) views_.waitingMarks->SetActive(false);
    if (views_.actions) views_.actions->SetActive(true);
    SetVisible(true, "reconnect.lost");
}

void ReconnectOverlayController::Hide() {
    _lost = false;
    SetVisible(false, nullptr);
}

void ReconnectOverlayController::Retry() {
    // Shown before the retry is asked for, so that if the call reported a failure at once, the
    // lost view would come last and stay.
    ShowReconnecting();
    if (_game) _game->RetryConnectionNow();
}

// The match stays on the server (a bot plays the seat, or it ends when everyone is away);
// the client forgets it, and the running attempts then only bring the socket back.
void ReconnectOverlayController::Leave() {
    if (_game) _game->ClearCurrentMatch();
    scenes::MatchLaunch{scenes::MatchLaunchMode::Online}.Store(GetEngine().GetStore());
    GetEngine().LoadScene(scenes::kLobbySceneName);
}

void ReconnectOverlayController::SetVisible(bool visible, const char* messageKey) {
    // Hide passes a null key: the old text stays under the closed overlay, and the next showing
    // brings its own.
    if (views_.messageText && messageKey) {
        views_.messageText->SetText(engine::Localized(messageKey));
    }
    if (views_.overlay) views_.overlay->SetActive(visible);
}

}  // namespace velmora::presentation
