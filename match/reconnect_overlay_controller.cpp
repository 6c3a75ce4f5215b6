#include "match/reconnect_overlay_controller.hpp"

#include "engine/engine.hpp"
#include "engine/ui/text.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"

namespace velmora::presentation {

void ReconnectOverlayController::Start() {
    _game = networking::QuorviGameService::Instance();
    _realtime = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (_game) {
        _lostSubscription = {_game->ConnectionLost,
                             [this](const std::string&) { SetVisible(true, ReconnectingText); }};
        _restoredSubscription = {_game->ConnectionRestored, [this] { SetVisible(false, ""); }};
    }
    if (_realtime) {
        _acceptedSubscription = {_realtime->ReconnectAccepted, [this] { SetVisible(false, ""); }};
    }
    SetVisible(false, "");
}

void ReconnectOverlayController::OnDestroy() {
    _lostSubscription.Reset();
    _restoredSubscription.Reset();
    _acceptedSubscription.Reset();
}

void ReconnectOverlayController::SetVisible(bool visible, const std::string& message) {
    if (messageText_) messageText_->SetText(message);
    if (overlay_) overlay_->SetActive(visible);
}

}  // namespace velmora::presentation
