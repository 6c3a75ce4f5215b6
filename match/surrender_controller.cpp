#include "match/surrender_controller.hpp"

#include <exception>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "match/offline_match_controller.hpp"
#include "match/online_match_setup.hpp"
#include "networking/services/match_realtime_service.hpp"

namespace velmora::presentation {

void SurrenderController::Awake() {
    if (!StoredContextIsLocal(GetEngine())) return;
    SetEnabled(false);
    if (surrenderButton) surrenderButton->GetNode().SetActive(false);
}

void SurrenderController::Start() {
    if (confirmPanel) confirmPanel->SetActive(false);
    if (surrenderButton)
        _surrenderSubscription = {surrenderButton->OnClick(), [this] { AskToConfirm(); }};
    if (confirmButton) _confirmSubscription = {confirmButton->OnClick(), [this] { Confirm(); }};
    if (cancelButton) _cancelSubscription = {cancelButton->OnClick(), [this] { Cancel(); }};
    if (auto* realtime = GetEngine().FindComponent<networking::MatchRealtimeService>()) {
        _endedSubscription = {realtime->MatchEnded, [this](const networking::MatchEndedMessage&) {
                                  Cancel();
                                  if (surrenderButton) surrenderButton->GetNode().SetActive(false);
                              }};
    }
}

void SurrenderController::OnDestroy() {
    _surrenderSubscription.Reset();
    _confirmSubscription.Reset();
    _cancelSubscription.Reset();
    _endedSubscription.Reset();
}

void SurrenderController::AskToConfirm() {
    if (!_sent && confirmPanel) confirmPanel->SetActive(true);
}

void SurrenderController::Cancel() {
    if (confirmPanel) confirmPanel->SetActive(false);
}

void SurrenderController::Confirm() {
    Cancel();
    if (_sent) return;
    _sent = true;
    StartTask(SendSurrender());
}

engine::Task<> SurrenderController::SendSurrender() {
    auto* realtime = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (!realtime) co_return;
    try {
        co_await realtime->SurrenderAsync();
    } catch (const std::exception& error) {
        // The player may try again; the server's next message tells whether it arrived.
        _sent = false;
        engine::Log().warn("Surrender send failed: {}", error.what());
    }
}

}  // namespace velmora::presentation
