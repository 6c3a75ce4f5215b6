/*
 * Fetches the user's notifications and friend list and renders them as one text block below a row
 * for each open friend request. Open, Refresh, a pushed notification and an answered request all
 * lead to RefreshAsync, which does the fetching and drawing. The _refreshing flag is shared by
 * refreshes and answers, so only one of them runs at a time. Errors end on the panel's status
 * line, and the static helpers turn a notification into its subject and time lines.
 */
#include "lobby/notifications_panel_controller.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/engine.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "lobby/friend_request_row_view.hpp"
#include "lobby/lobby_controller.hpp"
#include "protocol/notification_codes.hpp"
#include "social/friends_service.hpp"
#include "ui/scoped_busy.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

// The frame's contentRoot and rowTemplate stay null: request rows come from
// FriendRequestRowView::Make, not from a copied template.
void NotificationsPanelController::Configure(engine::Node* root, engine::Text* body,
                                             engine::Text* status, LobbyController* owner) {
    frame.panel = root;
    bodyText = body;
    frame.statusText = status;
    frame.lobby = owner;
}

// Without the service there is no subscription, and the panel then refreshes only when opened or
// asked to. RefreshAsync looks the service up again for itself.
void NotificationsPanelController::Start() {
    _friends = social::FriendsService::Instance();
    if (_friends) {
        _pushed = {_friends->NotificationReceived,
                   [this](const networking::Notification&) { OnNotificationReceived(); }};
    }
}

void NotificationsPanelController::OnDestroy() {
    _pushed.Reset();
}

// The pushed notification is only a signal; the whole list is fetched again. A hidden panel can
// skip this, because Open refreshes anyway.
void NotificationsPanelController::OnNotificationReceived() {
    if (frame.panel && frame.panel->ActiveInHierarchy()) StartTask(RefreshAsync());
}

void NotificationsPanelController::Open() {
    StartTask(OpenAsync());
}

engine::Task<> NotificationsPanelController::OpenAsync() {
    frame.Show();
    co_await RefreshAsync();
}

void NotificationsPanelController::Refresh() {
    StartTask(RefreshAsync());
}

void NotificationsPanelController::Close() {
    if (frame.lobby) frame.lobby->ShowHome();
}

// Known subjects get a translated text and a blank one the default. Any other is shown with its
// underscores as spaces, so "DAILY_GIFT" reads "DAILY GIFT".
std::string NotificationsPanelController::DisplaySubject(const std::string& subject) {
    if (subject == networking::notification::RoomInviteSubject)
        return engine::Tr("notifications.room_invite");
    if (subject == "TOURNAMENT_MATCH_READY") return engine::Tr("notifications.tournament_ready");
    if (subject == "TOURNAMENT_CHAMPION") return engine::Tr("notifications.tournament_champion");
    if (subject == networking::notification::FriendRequestSubject)
        return engine::Tr("notifications.friend_request");
    if (subject == networking::notification::FriendAcceptedSubject)
        return engine::Tr("notifications.friend_accepted");
    if (networking::IsBlank(subject)) return engine::Tr("notifications.default");
    std::string shown = subject;
    for (char& c : shown) {
        if (c == '_') c = ' ';
    }
    return shown;
}

namespace {

using social::FriendsService;
// The distance from the top of the list to the first request row, or to the text when there are no
// rows.
constexpr float kBodyTop = 30;

// The user a friend notification names, from its content or else its sender; an invite's
// content names the inviter likewise.
networking::FriendNotice SenderOf(const networking::Notification& notification) {
    // The sender's id is set before parsing, so it is still there when the content is empty or
    // fails to parse.
    networking::FriendNotice sender{.userId = notification.senderId};
    try {
        // An invite has its own payload type, from which only the names are taken; the user id
        // stays the notification's sender.
        if (notification.code == FriendsService::RoomInviteCode) {
            const auto invite = networking::ParseBody<networking::RoomInvitePayload>(
                notification.content.empty() ? std::string(networking::kEmptyBody)
                                             : notification.content);
            sender.username = invite.fromUsername;
            sender.displayName = invite.fromDisplayName;
        } else if (!notification.content.empty()) {
            // The parsed record replaces the whole of sender, including the id set above, so an
            // empty id has to be filled in again.
            sender = networking::ParseBody<networking::FriendNotice>(notification.content);
            if (sender.userId.empty()) sender.userId = notification.senderId;
        }
    } catch (const std::exception&) {
        // A content that is not the expected record names nobody; the subject alone shows.
    }
    return sender;
}

}  // namespace

std::string NotificationsPanelController::SubjectLine(
    const networking::Notification& notification) {
    // The wording with a name is chosen by the notification's code, while DisplaySubject goes by
    // its subject string. A blank name or any other code falls through to the latter.
    const networking::FriendNotice sender = SenderOf(notification);
    const std::string name = networking::ShownName(sender.displayName, sender.username);
    if (!networking::IsBlank(name)) {
        if (notification.code == FriendsService::FriendRequestCode)
            return engine::Tr("notifications.friend_request_from", name);
        if (notification.code == FriendsService::FriendAcceptedCode)
            return engine::Tr("notifications.friend_accepted_by", name);
        if (notification.code == FriendsService::RoomInviteCode)
            return engine::Tr("notifications.room_invite_from", name);
    }
    return DisplaySubject(notification.subject);
}

// On a device two hours ahead of UTC, "2024-03-05T18:07:09Z" becomes "2024-03-05  20:07".
std::string NotificationsPanelController::FormatTime(const std::string& value) {
    std::tm parts{};
    int consumed = 0;
    // %n stores how many characters were read but does not count as a field, so 6 means that the
    // whole date and time matched and consumed is set.
    if (std::sscanf(value.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6) {
        return value;
    }
    const std::string zone = value.substr(static_cast<std::size_t>(consumed));
    // The conversion below takes the time as UTC, so only an empty rest or a plain Z goes on. A
    // rest such as "+02:00" or ".5Z" returns the text as it came.
    if (!zone.empty() && zone != "Z") return value;
    // std::tm counts years from 1900 and months from 0, so 2024-03 is stored as 124 and 2.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // timegm reads the fields as UTC, where mktime would take them as local time.
    const std::time_t utc = timegm(&parts);
    if (utc == -1) return value;
    std::tm local{};
    localtime_r(&utc, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d  %H:%M", &local);
    return engine::CurrentLocalization().WriteNumber(text);
}

std::string NotificationsPanelController::Entry(const networking::Notification& notification) {
    std::string entry = "\u2022 ";
    entry += SubjectLine(notification);
    if (!networking::IsBlank(notification.createTime)) {
        entry += '\n';
        entry += FormatTime(notification.createTime);
    }
    return entry;
}

engine::Task<> NotificationsPanelController::RefreshAsync() {
    // A second call while a refresh or an answer runs ends here without touching the status line.
    if (_refreshing) co_return;
    ui::ScopedBusy refreshing(_refreshing);
    frame.SetStatus(engine::Localized("notifications.loading"));
    try {
        social::FriendsService* friends = social::FriendsService::Instance();
        if (!friends) throw std::logic_error("Notification service is not ready.");
        const networking::NotificationList list =
            co_await friends->ListNotificationsAsync(RequestLimit);
        // Both lists must have arrived before the rows are touched, so a failed request leaves the
        // old rows and text in place.
        ShowRequests(PendingRequests(list.notifications, co_await friends->ListFriendsAsync()));
        const int count = static_cast<int>(list.notifications.size());
        if (bodyText) {
            // The text is a function with its own copy of the notifications, so it can be resolved
            // after this coroutine has ended, with subjects and times worded anew each time.
            bodyText->SetText(engine::LocalText([notifications = list.notifications] {
                std::string body;
                for (const networking::Notification& notification : notifications) {
                    if (!body.empty()) body += "\n\n";
                    body += Entry(notification);
                }
                return body.empty() ? engine::Tr("notifications.none") : body;
            }));
        }
        // The body already says that there is nothing, so only the loading text has to go.
        if (count == 0) {
            frame.ClearStatus();
        } else {
            frame.SetStatus(engine::LocalizedCount("notifications.count", count));
        }
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized("notifications.failed", PanelFriendly(&error)));
    }
}

// A notification can outlast its request, so the friend list decides. With two requests from one
// waiting user and one from a user already accepted, the result is a single row, for the first
// user.
std::vector<NotificationsPanelController::Request> NotificationsPanelController::PendingRequests(
    const std::vector<networking::Notification>& notifications,
    const networking::FriendList& friends) {
    constexpr int kRequestReceived = 2;  // the friend state of a request waiting for us
    std::vector<Request> requests;
    for (const networking::Notification& notification : notifications) {
        if (notification.code != FriendsService::FriendRequestCode) continue;
        const networking::FriendNotice sender = SenderOf(notification);
        const bool waiting =
            std::any_of(friends.friends.begin(), friends.friends.end(), [&](const auto& entry) {
                return entry.state == kRequestReceived && entry.user.id == sender.userId;
            });
        const bool listed = std::any_of(requests.begin(), requests.end(), [&](const Request& r) {
            return r.userId == sender.userId;
        });
        if (!waiting || listed) continue;
        requests.push_back(
            {sender.userId, networking::ShownName(sender.displayName, sender.username)});
    }
    return requests;
}

void NotificationsPanelController::ShowRequests(const std::vector<Request>& requests) {
    if (!bodyText) return;
    engine::Node& body = bodyText->GetNode();
    engine::Node* list = body.Parent();
    if (!list) return;
    // Every child but the text is taken for an old row and destroyed, so nothing else may be
    // placed under this parent. Counting down keeps the remaining indices valid if a child is
    // removed at once.
    for (std::size_t i = list->ChildCount(); i > 0; --i) {
        engine::Node* row = list->Child(i - 1);
        if (row != &body && !row->IsPendingDestroy()) GetEngine().Destroy(*row);
    }
    float top = kBodyTop;
    for (const Request& request : requests) {
        // The callback holds its own copy of the request, since the vector is gone by the time a
        // button is pressed. A press during a refresh or another answer is ignored.
        FriendRequestRowView::Make(*list, request.userId, request.name, top,
                                   [this, request](bool accept) {
                                       if (!_refreshing) StartTask(AnswerAsync(request, accept));
                                   });
        top += FriendRequestRowView::Step;
    }
    // The text block follows the rows.
    const engine::Vec2 max = body.Rect().OffsetMax();
    const engine::Vec2 min = body.Rect().OffsetMin();
    // The shift is taken from the present position, so repeated refreshes do not add up, and
    // moving both offsets alike keeps the height. With no rows top is 30: a text at -150 shifts by
    // 120, back to -30.
    const float shift = -top - max.y;
    body.Rect().SetOffsets({min.x, min.y + shift}, {max.x, max.y + shift});
}

// The request is taken by value because the refresh below destroys the row whose callback started
// this coroutine.
engine::Task<> NotificationsPanelController::AnswerAsync(Request request, bool accept) {
    {
        // The inner block frees the flag before RefreshAsync is called, which would otherwise
        // return at its first line.
        ui::ScopedBusy busy(_refreshing);
        try {
            FriendsService* friends = FriendsService::Instance();
            if (!friends) throw std::logic_error(FriendsService::NotReady);
            if (accept) {
                co_await friends->AddOrAcceptFriendByIdAsync(request.userId);
            } else {
                co_await friends->DeleteOrRejectFriendAsync(request.userId);
            }
        } catch (const std::exception& error) {
            frame.SetStatus(
                engine::Localized("notifications.answer_failed", PanelFriendly(&error)));
            // No refresh after a failure: the row stays for another try and the message is not
            // overwritten.
            co_return;
        }
    }
    co_await RefreshAsync();
    // Set after the refresh, which writes the status line itself.
    frame.SetStatus(accept ? engine::Localized("notifications.request_accepted", request.name)
                           : engine::Localized("notifications.request_declined"));
}

}  // namespace velmora::lobby
