/*
 * Draws the user's friend list as rows of buttons and runs the requests those buttons start. The
 * operations share `frame.busy`: button presses that find it raised are dropped, while a pushed
 * change is remembered in `_refreshAgain` and served when a list read ends. A read clears the
 * rows, awaits the list and draws it again; accepting and deleting finish with such a read, so the
 * rows follow what the service reports instead of being patched in place.
 */
#include "lobby/friends_panel_controller.hpp"

#include <utility>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text_input.hpp"
#include "lobby/lobby_controller.hpp"
#include "social/friends_service.hpp"
#include "ui/list_rows.hpp"
#include "ui/scoped_busy.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {
namespace {

using engine::Color;
using engine::FontStyle;
using engine::TextAnchor;
using social::FriendsService;

constexpr Color kRowColor{0.1f, 0.11f, 0.17f, 0.96f};
constexpr Color kStateColor{0.72f, 0.72f, 0.78f, 1};
constexpr Color kOnlineColor{0.42f, 0.92f, 0.56f, 1};
constexpr Color kButtonColor{0.76f, 0.59f, 0.25f, 1};
constexpr Color kButtonLabelColor{0.12f, 0.08f, 0.04f, 1};
constexpr float kButtonHeight = 58;

// One button of a row. `name` becomes the node's name and `labelKey` its text; `anchorX` is a
// fraction of the row's width. What a press does depends on `action` alone, so buttons with
// different names can share one.
struct RowAction {
    const char* name;
    const char* labelKey;
    float anchorX;
    float width;
    enum { Invite, Watch, Accept, Delete } action;
};

// Chooses the buttons by the entry's state: 0 a friend, 1 a request sent, 2 a request received, 3
// blocked. An entry in state 2 gets Accept at 0.69 and Reject at 0.88, and Reject carries the
// Delete action, so it ends in DeleteAsync. A state not listed still gets one button, so that the
// entry can be taken off the list.
std::vector<RowAction> ActionsFor(const networking::Friend& entry) {
    switch (entry.state) {
        case 0:
            // A friend in a match can be watched; one outside a match invited.
            if (entry.user.online && entry.user.inMatch) {
                return {{"Watch", "friends.watch", 0.69f, 145, RowAction::Watch},
                        {"Delete", "friends.delete", 0.88f, 145, RowAction::Delete}};
            }
            return {{"Invite", "friends.invite", 0.69f, 145, RowAction::Invite},
                    {"Delete", "friends.delete", 0.88f, 145, RowAction::Delete}};
        case 1:
            return {{"Delete", "friends.cancel", 0.83f, 190, RowAction::Delete}};
        case 2:
            return {{"Accept", "friends.accept", 0.69f, 145, RowAction::Accept},
                    {"Reject", "friends.reject", 0.88f, 145, RowAction::Delete}};
        case 3:
            return {{"Delete", "friends.remove", 0.83f, 190, RowAction::Delete}};
        default:
            return {{"Delete", "friends.cancel", 0.83f, 190, RowAction::Delete}};
    }
}

}  // namespace

// Presence counts in state 0 alone: a request or a blocked entry reads the same whether or not
// that user is online. Offline is tested first, so `inMatch` has no effect for a user who is not
// online.
std::string FriendsPanelController::StateText(const networking::Friend& entry) {
    switch (entry.state) {
        case 0:
            if (!entry.user.online) return engine::Tr("friends.state.offline");
            return engine::Tr(entry.user.inMatch ? "friends.state.in_match"
                                                 : "friends.state.online");
        case 1:
            return engine::Tr("friends.state.request_sent");
        case 2:
            return engine::Tr("friends.state.request_received");
        case 3:
            return engine::Tr("friends.state.blocked");
        default:
            return engine::Tr("friends.state.unknown");
    }
}

// The service has to exist by now for pushes to arrive, since this is where the subscription is
// made.
void FriendsPanelController::Start() {
    if (FriendsService* friends = FriendsService::Instance()) {
        _pushed = {friends->NotificationReceived,
                   [this](const networking::Notification& n) { OnNotificationReceived(n); }};
    }
}

// The callback holds `this`, so the subscription must end before the component does.
void FriendsPanelController::OnDestroy() {
    _pushed.Reset();
}

void FriendsPanelController::OnNotificationReceived(const networking::Notification& notification) {
    if (notification.code != FriendsService::FriendRequestCode &&
        notification.code != FriendsService::FriendAcceptedCode) {
        return;
    }
    // A hidden panel needs no read, because Open fetches the list anew.
    if (!frame.panel || !frame.panel->ActiveInHierarchy()) return;
    // The answer being awaited may predate this change, and a second read would clear rows under
    // the first. The flag is a bool, so several changes during one read cost a single extra read.
    if (frame.busy) {
        _refreshAgain = true;
    } else {
        StartTask(RefreshAsync());
    }
}

void FriendsPanelController::Open() {
    StartTask(OpenAsync());
}

// The panel is shown before the list is awaited, so it does not wait for the service to appear.
engine::Task<> FriendsPanelController::OpenAsync() {
    frame.Show();
    co_await RefreshAsync();
}

void FriendsPanelController::Close() {
    if (frame.panel) frame.panel->SetActive(false);
}

// Dropped while something runs, not queued as a pushed change is.
void FriendsPanelController::Refresh() {
    if (!frame.busy) StartTask(RefreshAsync());
}

void FriendsPanelController::AddByUsername() {
    if (frame.busy || !usernameInput) return;
    StartTask(AddByUsernameAsync());
}

// Asked twice for an invite: when the row is drawn, to enable the button, and again in
// InviteAsync, because the room can be left while the row stands.
bool FriendsPanelController::CanInvite() const {
    return frame.lobby && !networking::IsBlank(frame.lobby->CurrentRoomCode());
}

// Does not test `frame.busy` itself; AddByUsernameAsync, AcceptAsync and DeleteAsync end their own
// busy scope before they await it. Failures are caught inside and go to the status line, so
// callers need not handle them.
engine::Task<> FriendsPanelController::RefreshAsync() {
    FriendsService* friends = FriendsService::Instance();
    if (!friends || !frame.contentRoot) co_return;
    {
        ui::ScopedBusy busy(frame.busy);
        try {
            // Cleared before the await: after a failed read the list is empty under the error,
            // with no outdated rows to press.
            ClearRows();
            const networking::FriendList list = co_await friends->ListFriendsAsync();
            int drawn = 0;
            for (const networking::Friend& entry : list.friends) {
                // Without an id there is nothing to address a request to. `drawn` advances for
                // drawn rows alone, so a skipped entry leaves no gap: of three entries with the
                // second lacking an id, the rows sit at 0 and 98 and the count says 2.
                if (entry.user.id.empty()) continue;
                CreateRow(entry, drawn++);
            }
            frame.SetStatus(drawn == 0 ? engine::Localized("friends.none")
                                       : engine::LocalizedCount("friends.count", drawn));
        } catch (const std::exception& error) {
            frame.SetStatus(engine::Localized("friends.load_failed", PanelFriendly(&error)));
        }
    }
    // Runs after the busy scope has closed. The flag is lowered before the repeat, so a change
    // arriving during that read raises it again and brings one more.
    if (std::exchange(_refreshAgain, false)) co_await RefreshAsync();
}

// Relies on AddByUsername having checked `usernameInput`. A name of nothing but white space ends
// here, before busy is raised or the service asked.
engine::Task<> FriendsPanelController::AddByUsernameAsync() {
    const std::string name = networking::TrimWhiteSpace(usernameInput->GetText());
    if (name.empty()) {
        frame.SetStatus(engine::Localized("friends.enter_username"));
        co_return;
    }
    ui::ScopedBusy busy(frame.busy);
    try {
        FriendsService* friends = FriendsService::Instance();
        if (!friends) throw std::logic_error(FriendsService::NotReady);
        co_await friends->AddOrAcceptFriendByUsernameAsync(name);
        // Emptied on success alone; after a failure the name stays for the player to correct.
        usernameInput->SetText("");
        frame.SetStatus(engine::Localized("friends.request_sent"));
        // Released early because RefreshAsync raises the same flag for itself.
        busy.Release();
        co_await RefreshAsync();
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized("friends.request_failed", PanelFriendly(&error)));
    }
}

// `userId` is taken by value: the coroutine outlives the press, and the refresh at its end
// destroys the row whose listener held the id. That refresh runs after a failure too, since the
// request may have changed meanwhile.
engine::Task<> FriendsPanelController::AcceptAsync(std::string userId) {
    if (frame.busy) co_return;
    {
        ui::ScopedBusy busy(frame.busy);
        try {
            FriendsService* friends = FriendsService::Instance();
            if (!friends) throw std::logic_error(FriendsService::NotReady);
            co_await friends->AddOrAcceptFriendByIdAsync(userId);
            frame.SetStatus(engine::Localized("friends.accepted"));
        } catch (const std::exception& error) {
            frame.SetStatus(engine::Localized("friends.accept_failed", PanelFriendly(&error)));
        }
    }
    co_await RefreshAsync();
}

// Serves the buttons labelled delete, cancel, reject and remove alike; the service call is the
// same for each, and the entry's state on the service side tells them apart.
engine::Task<> FriendsPanelController::DeleteAsync(std::string userId) {
    if (frame.busy) co_return;
    {
        ui::ScopedBusy busy(frame.busy);
        try {
            FriendsService* friends = FriendsService::Instance();
            if (!friends) throw std::logic_error(FriendsService::NotReady);
            co_await friends->DeleteOrRejectFriendAsync(userId);
            frame.SetStatus(engine::Localized("friends.updated"));
        } catch (const std::exception& error) {
            frame.SetStatus(engine::Localized("friends.update_failed", PanelFriendly(&error)));
        }
    }
    co_await RefreshAsync();
}

// The room code is read at the time of the press, not when the row was drawn. Unlike accepting and
// deleting, this does not read the list again.
engine::Task<> FriendsPanelController::InviteAsync(std::string userId) {
    if (frame.busy || !CanInvite()) co_return;
    ui::ScopedBusy busy(frame.busy);
    try {
        FriendsService* friends = FriendsService::Instance();
        if (!friends) throw std::logic_error(FriendsService::NotReady);
        co_await friends->SendRoomInviteAsync(userId, frame.lobby->CurrentRoomCode());
        frame.SetStatus(engine::Localized("friends.invite_sent"));
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized("friends.invite_failed", PanelFriendly(&error)));
    }
}

// Walks from the last child to the first, so that removing one cannot shift those still to visit.
// Counting `i` down to 1 and using `i - 1` keeps the unsigned index from wrapping when the list is
// empty. Rows already due for destruction are passed over.
void FriendsPanelController::ClearRows() {
    engine::Node& list = *frame.contentRoot;
    for (std::size_t i = list.ChildCount(); i > 0; --i) {
        engine::Node* row = list.Child(i - 1);
        if (!row->IsPendingDestroy()) GetEngine().Destroy(*row);
    }
}

// `index` is the place among the drawn rows, not in the answer: index 2 puts the row 196 below the
// top, and a step of 98 over a height of 92 leaves 6 between rows.
void FriendsPanelController::CreateRow(const networking::Friend& entry, int index) {
    engine::Node& row =
        layout::MakeListRow(*frame.contentRoot, RowPrefix + entry.user.id, RowHeight,
                            RowStep * static_cast<float>(index), kRowColor);
    const std::string name = networking::ShownName(entry.user.displayName, entry.user.username);
    layout::RowText(row, "Name", engine::Verbatim(name), {0.27f, 0.64f}, {330, 34}, 22,
                    FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleLeft);
    // A friend in a match is online too and gets the same colour; an online user with a mere
    // request does not.
    const bool online = entry.state == 0 && entry.user.online;
    layout::RowText(row, "State", engine::LocalText([entry] { return StateText(entry); }),
                    {0.27f, 0.28f}, {330, 28}, 15, FontStyle::Bold,
                    online ? kOnlineColor : kStateColor, TextAnchor::MiddleLeft);
    // The listeners need a copy, as `entry` belongs to the list local to RefreshAsync and is gone
    // when a button is pressed.
    const std::string userId = entry.user.id;
    for (const RowAction& action : ActionsFor(entry)) {
        engine::Button& button = layout::RowButton(
            row, action.name, engine::Localized(action.labelKey), {action.anchorX, 0.5f},
            {action.width, kButtonHeight}, kButtonColor, 15, kButtonLabelColor);
        switch (action.action) {
            case RowAction::Invite:
                // Set once as the row is drawn; entering or leaving a room shows on the button
                // after the next read.
                button.SetInteractable(CanInvite());
                button.AddListener([this, userId] { StartTask(InviteAsync(userId)); });
                break;
            case RowAction::Watch:
                button.AddListener([this, userId] { StartTask(WatchAsync(userId)); });
                break;
            case RowAction::Accept:
                button.AddListener([this, userId] { StartTask(AcceptAsync(userId)); });
                break;
            case RowAction::Delete:
                button.AddListener([this, userId] { StartTask(DeleteAsync(userId)); });
                break;
        }
    }
}

}  // namespace velmora::lobby
