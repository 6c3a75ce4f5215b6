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
    _invites.Reset();
}

void RoomInvitePopupController::SetStatus(const std::string& value) {
    if (statusText) statusText->SetText(value);
}

void RoomInvitePopupController::OnInvite(const networking::RoomInvitePayload& invite) {
    _pending = invite;
    if (titleText) titleText->SetText("ROOM INVITE");
    if (roomCodeText) {
        roomCodeText->SetText(networking::IsBlank(invite.roomCode) ? "------" : invite.roomCode);
    }
    SetStatus("A friend invited you to play.");
    if (panel) panel->SetActive(true);
}

void RoomInvitePopupController::Dismiss() {
    _pending.reset();
    if (panel) panel->SetActive(false);
    SetStatus("");
}

void RoomInvitePopupController::Accept() {
    if (_busy || !_pending) return;
    StartTask(AcceptAsync());
}

engine::Task<> RoomInvitePopupController::AcceptAsync() {
    ui::ScopedBusy busy(_busy);
    SetStatus("Joining room...");
    const networking::RoomInvitePayload invite = *_pending;
    Dismiss();
    try {
        social::FriendsService* friends = social::FriendsService::Instance();
        if (!friends) throw std::logic_error(social::FriendsService::NotReady);
        co_await friends->JoinRoomInviteAsync(&invite);
        if (lobby) lobby->ShowWaitingForInvite(invite.roomCode);
    } catch (const std::exception& error) {
        if (panel) panel->SetActive(true);
        SetStatus(std::string("Join failed: ") + error.what());
    }
}

}  // namespace velmora::lobby
