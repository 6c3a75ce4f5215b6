#include "match/surrender_controller.hpp"

#include <exception>

#include "engine/engine.hpp"
#include "engine/localization/local_text.hpp"
#include "engine/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "networking/services/match_realtime_service.hpp"

namespace velmora::match {

void SurrenderController::Start() {
    if (views_.confirmPanel) views_.confirmPanel->SetActive(false);
    if (views_.openButton)
        surrenderSubscription_ = {views_.openButton->OnClick(), [this] { AskToConfirm(); }};
    if (views_.confirmButton)
        confirmSubscription_ = {views_.confirmButton->OnClick(), [this] { Confirm(); }};
    if (views_.cancelButton)
        cancelSubscription_ = {views_.cancelButton->OnClick(), [this] { Cancel(); }};
    if (auto* realtime = GetEngine().FindComponent<networking::MatchRealtimeService>()) {
        endedSubscription_ = {realtime->MatchEnded, [this](const protocol::MatchEndedMessage&) {
                                  Cancel();
                                  if (views_.openButton)
                                      views_.openButton->GetNode().SetActive(false);
                              }};
        snapshotSubscription_ = {realtime->SnapshotReceived,
                                 [this](const protocol::MatchSnapshot& s) { ShowHintFor(s.mode); }};
        if (const protocol::MatchSnapshot* last = realtime->LastSnapshot()) ShowHintFor(last->mode);
    }
}

void SurrenderController::OnDestroy() {
    surrenderSubscription_.Reset();
    confirmSubscription_.Reset();
    cancelSubscription_.Reset();
    endedSubscription_.Reset();
    snapshotSubscription_.Reset();
}

void SurrenderController::ShowHintFor(const std::string& mode) {
    if (!views_.hintText) return;
    const char* key = mode == "four_player" ? "match.surrender.hint.four"
                      : mode == "teams_2v2" ? "match.surrender.hint.team"
                                            : "match.surrender.hint";
    views_.hintText->SetText(engine::Localized(key));
}

void SurrenderController::AskToConfirm() {
    if (!sent_ && views_.confirmPanel) views_.confirmPanel->SetActive(true);
}

void SurrenderController::Cancel() {
    if (views_.confirmPanel) views_.confirmPanel->SetActive(false);
}

void SurrenderController::Confirm() {
    Cancel();
    if (sent_) return;
    sent_ = true;
    StartTask(SendSurrender());
}

engine::Task<> SurrenderController::SendSurrender() {
    auto* realtime = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (!realtime) co_return;
    try {
        co_await realtime->SurrenderAsync();
    } catch (const std::exception& error) {
        // The player may try again; the server's next message tells whether it arrived.
        sent_ = false;
        engine::Log().warn("Surrender send failed: {}", error.what());
    }
}

}  // namespace velmora::match
