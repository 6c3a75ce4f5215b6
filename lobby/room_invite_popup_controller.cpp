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
        invites_ = {friends->RoomInviteReceived,
                    [this](const protocol::RoomInvitePayload& invite) { OnInvite(invite); }};
    }
}

void RoomInvitePopupController::OnDestroy() {
    invites_.Reset();
}

void RoomInvitePopupController::SetStatus(engine::LocalText value) {
    if (statusText) statusText->SetText(std::move(value));
}

void RoomInvitePopupController::OnInvite(const protocol::RoomInvitePayload& invite) {
    pending_ = invite;
    if (titleText) titleText->SetText(engine::Localized("invite.title"));
    if (roomCodeText) {
        roomCodeText->SetText(
            engine::Verbatim(ui::IsBlank(invite.roomCode) ? "------" : invite.roomCode));
    }
    const std::string inviter = ui::ShownName(invite.fromDisplayName, invite.fromUsername);
    SetStatus(ui::IsBlank(inviter) ? engine::Localized("invite.message")
                                   : engine::Localized("invite.message_from", inviter));
    if (panel) panel->SetActive(true);
}

void RoomInvitePopupController::Dismiss() {
    pending_.reset();
    if (panel) panel->SetActive(false);
    if (statusText) statusText->SetText(std::string());
}

void RoomInvitePopupController::Accept() {
    if (busy_ || !pending_) return;
    StartTask(AcceptAsync());
}

engine::Task<> RoomInvitePopupController::AcceptAsync() {
    ui::ScopedBusy busy(busy_);
    SetStatus(engine::Localized("lobby.status.joining_room"));
    const protocol::RoomInvitePayload invite = *pending_;
    Dismiss();
    try {
        social::FriendsService* friends = social::FriendsService::Instance();
        if (!friends) throw std::logic_error(social::FriendsService::NotReady);
        co_await friends->JoinRoomInviteAsync(&invite);
        if (lobby) lobby->ShowWaitingForInvite(invite.roomCode);
    } catch (const std::exception& error) {
        if (panel) panel->SetActive(true);
        SetStatus(engine::Localized("invite.join_failed", std::string(error.what())));
    }
}

}  // namespace velmora::lobby
