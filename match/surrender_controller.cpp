/*
 * Runs the surrender from the open button through the confirmation panel to the send. The panel is
 * only shown and hidden here; _sent is what keeps a surrender from being sent twice, and a failed
 * send clears it again. Messages from the realtime service choose the hint text and take the
 * button away when the match ends.
 */
#include "match/surrender_controller.hpp"

#include <exception>

#include "engine/engine.hpp"
#include "engine/localization/local_text.hpp"
#include "engine/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "networking/services/match_realtime_service.hpp"

namespace velmora::presentation {

void SurrenderController::Start() {
    if (views_.confirmPanel) views_.confirmPanel->SetActive(false);
    if (views_.openButton)
        _surrenderSubscription = {views_.openButton->OnClick(), [this] { AskToConfirm(); }};
    if (views_.confirmButton)
        _confirmSubscription = {views_.confirmButton->OnClick(), [this] { Confirm(); }};
    if (views_.cancelButton)
        _cancelSubscription = {views_.cancelButton->OnClick(), [this] { Cancel(); }};
    if (auto* realtime = GetEngine().FindComponent<networking::MatchRealtimeService>()) {
        _endedSubscription = {realtime->MatchEnded, [this](const networking::MatchEndedMessage&) {
                                  // An open confirmation is closed too, as the match it asks about
                                  // is over.
                                  Cancel();
                                  if (views_.openButton)
                                      views_.openButton->GetNode().SetActive(false);
                              }};
        _snapshotSubscription = {
            realtime->SnapshotReceived,
            [this](const networking::MatchSnapshot& s) { ShowHintFor(s.mode); }};
        // A snapshot may have arrived before this subscription, so the last one is used to set the
        // hint at once.
        if (const networking::MatchSnapshot* last = realtime->LastSnapshot())
            ShowHintFor(last->mode);
    }
}

void SurrenderController::OnDestroy() {
    _surrenderSubscription.Reset();
    _confirmSubscription.Reset();
    _cancelSubscription.Reset();
    _endedSubscription.Reset();
    _snapshotSubscription.Reset();
}

void SurrenderController::ShowHintFor(const std::string& mode) {
    if (!views_.hintText) return;
    // Any mode other than these two gets the general hint.
    const char* key = mode == "four_player" ? "match.surrender.hint.four"
                      : mode == "teams_2v2" ? "match.surrender.hint.team"
                                            : "match.surrender.hint";
    views_.hintText->SetText(engine::Localized(key));
}

void SurrenderController::AskToConfirm() {
    // Once a surrender is on its way, the panel does not open again.
    if (!_sent && views_.confirmPanel) views_.confirmPanel->SetActive(true);
}

void SurrenderController::Cancel() {
    if (views_.confirmPanel) views_.confirmPanel->SetActive(false);
}

void SurrenderController::Confirm() {
    Cancel();
    if (_sent) return;
    // Set before the task starts, so a second press during the send returns above.
    _sent = true;
    StartTask(SendSurrender());
}

engine::Task<> SurrenderController::SendSurrender() {
    auto* realtime = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (!realtime) co_return;
    try {
        // A failure of the send arrives here as an exception, once the wait ends.
        co_await realtime->SurrenderAsync();
    } catch (const std::exception& error) {
        // The player may try again; the server's next message tells whether it arrived.
        _sent = false;
        engine::Log().warn("Surrender send failed: {}", error.what());
    }
}

}  // namespace velmora::presentation
