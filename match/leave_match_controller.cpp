/*
 * Connects the leave button, its confirmation panel and the driver of the local match. Asking and
 * cancelling just switch the panel on and off, while confirming closes it and has the driver
 * return to the lobby. Start attaches the handlers and OnDestroy detaches them. Each view is
 * tested for null before use, so the controller also runs with some of them absent.
 */
#include "match/leave_match_controller.hpp"

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "match/offline_match_controller.hpp"

namespace velmora::presentation {

namespace {
const engine::Color kLeaveColor{0.3f, 0.34f, 0.44f, 1};
}

LeaveMatchController& LeaveMatchController::Build(engine::Node& canvas,
                                                  OfflineMatchController& driver) {
    const ConfirmViews views =
        BuildConfirmButton(canvas, {30, 80, 280, 120},
                           {"Leave", "match.leave", "match.leave.question", "match.leave.hint",
                            "match.leave", "match.keep_playing"},
                           kLeaveColor);
    return canvas.GetEngine()
        .CreateNode("LeaveMatch")
        .AddComponent<LeaveMatchController>(views, driver);
}

void LeaveMatchController::Start() {
    if (views_.confirmPanel) {
        // The panel is hidden before the driver is given it, so the match does not begin with the
        // question open.
        views_.confirmPanel->SetActive(false);
        driver_.PauseWhileShown(*views_.confirmPanel);
    }
    if (views_.clockText) views_.clockText->SetText(engine::Localized("match.dialog.paused"));
    if (views_.openButton)
        _openSubscription = {views_.openButton->OnClick(), [this] { AskToConfirm(); }};
    if (views_.confirmButton)
        _confirmSubscription = {views_.confirmButton->OnClick(), [this] { Confirm(); }};
    if (views_.cancelButton)
        _cancelSubscription = {views_.cancelButton->OnClick(), [this] { Cancel(); }};
    // An open question is closed along with the button, otherwise it would stay up beside the
    // result and could still be confirmed.
    _resultSubscription = {driver_.ResultShown, [this](core::PlayerColor) {
                               Cancel();
                               if (views_.openButton) views_.openButton->GetNode().SetActive(false);
                           }};
}

void LeaveMatchController::OnDestroy() {
    // The handlers capture this, so none may stay attached once the component goes.
    _openSubscription.Reset();
    _confirmSubscription.Reset();
    _cancelSubscription.Reset();
    _resultSubscription.Reset();
}

void LeaveMatchController::AskToConfirm() {
    if (views_.confirmPanel) views_.confirmPanel->SetActive(true);
}

void LeaveMatchController::Cancel() {
    if (views_.confirmPanel) views_.confirmPanel->SetActive(false);
}

void LeaveMatchController::Confirm() {
    Cancel();
    driver_.ReturnToLobby();
}

}  // namespace velmora::presentation
