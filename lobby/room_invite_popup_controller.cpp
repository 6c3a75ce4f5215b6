/*
 * Receives room invites from the friends service, shows the latest one in a popup and joins its
 * room on request. The pending invite drives the flow: OnInvite stores it and opens the panel,
 * Dismiss clears it and hides the panel, and Accept does nothing without it. A join runs as a
 * task, and the busy flag keeps a second one from starting meanwhile.
 */
#include "lobby/room_invite_popup_controller.hpp"

#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "social/friends_service.hpp"
#include "ui/scoped_busy.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

void RoomInvitePopupController::Start() {
    if (panel) panel->SetActive(false);
    if (social::FriendsService* friends = social::FriendsService::Instance()) {
        _invites = {friends->RoomInviteReceived,
                    [this](const networking::RoomInvitePayload& invite) { OnInvite(invite); }};
    }
}

void RoomInvitePopupController::OnDestroy() {
    // The subscribed callback captures this, so it must be dropped before the component goes away.
    _invites.Reset();
}

void RoomInvitePopupController::SetStatus(engine::LocalText value) {
    if (statusText) statusText->SetText(std::move(value));
}

void RoomInvitePopupController::OnInvite(const networking::RoomInvitePayload& invite) {
    _pending = invite;
    if (titleText) titleText->SetText(engine::Localized("invite.title"));
    if (roomCodeText) {
        // The code is shown as it is, not looked up as a table key; a blank one becomes six
        // dashes.
        roomCodeText->SetText(
            engine::Verbatim(networking::IsBlank(invite.roomCode) ? "------" : invite.roomCode));
    }
    const std::string inviter = networking::ShownName(invite.fromDisplayName, invite.fromUsername);
    SetStatus(networking::IsBlank(inviter) ? engine::Localized("invite.message")
                                           : engine::Localized("invite.message_from", inviter));
    if (panel) panel->SetActive(true);
}

void RoomInvitePopupController::Dismiss() {
    _pending.reset();
    if (panel) panel->SetActive(false);
    if (statusText) statusText->SetText(std::string());
}

void RoomInvitePopupController::Accept() {
    if (_busy || !_pending) return;
    StartTask(AcceptAsync());
}

engine::Task<> RoomInvitePopupController::AcceptAsync() {
    ui::ScopedBusy busy(_busy);
    SetStatus(engine::Localized("lobby.status.joining_room"));
    // Copied before Dismiss, which empties _pending. The copy lives in the coroutine, so the
    // pointer passed to the join call stays valid across the wait.
    const networking::RoomInvitePayload invite = *_pending;
    Dismiss();
    try {
        social::FriendsService* friends = social::FriendsService::Instance();
        // Thrown inside the try so that a missing service is reported in the popup like a failed
        // join.
        if (!friends) throw std::logic_error(social::FriendsService::NotReady);
        co_await friends->JoinRoomInviteAsync(&invite);
        if (lobby) lobby->ShowWaitingForInvite(invite.roomCode);
    } catch (const std::exception& error) {
        if (panel) panel->SetActive(true);
        SetStatus(engine::Localized("invite.join_failed", std::string(error.what())));
    }
}

}  // namespace velmora::lobby
