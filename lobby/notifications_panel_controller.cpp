/*
 * Shows the user's notifications as one text block and fetches them again on demand. Opening the
 * panel, an explicit refresh and a notification pushed while the panel is on screen all end in
 * RefreshAsync, which a busy flag keeps to one run at a time. It fetches the list, hands the body
 * a text built from it entry by entry, and reports progress, count or failure on the status line.
 */
#include "lobby/notifications_panel_controller.hpp"

#include <cstdio>
#include <ctime>

#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "social/friends_service.hpp"
#include "ui/scoped_busy.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

void NotificationsPanelController::Configure(engine::Node* root, engine::Text* body,
                                             engine::Text* status, LobbyController* owner) {
    frame.panel = root;
    bodyText = body;
    frame.statusText = status;
    frame.lobby = owner;
}

void NotificationsPanelController::Start() {
    _friends = social::FriendsService::Instance();
    if (_friends) {
        // The handler captures this, so the subscription must not outlive the component; OnDestroy
        // resets it for that reason. Without a friends service at Start nothing is subscribed, and
        // only Open and Refresh fetch.
        _pushed = {_friends->NotificationReceived,
                   [this](const networking::Notification&) { OnNotificationReceived(); }};
    }
}

void NotificationsPanelController::OnDestroy() {
    _pushed.Reset();
}

void NotificationsPanelController::OnNotificationReceived() {
    // A push while the panel is hidden starts no request, since OpenAsync fetches the list anyway.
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

std::string NotificationsPanelController::DisplaySubject(const std::string& subject) {
    if (subject == "ROOM_INVITE") return engine::Tr("notifications.room_invite");
    if (subject == "TOURNAMENT_MATCH_READY") return engine::Tr("notifications.tournament_ready");
    if (subject == "TOURNAMENT_CHAMPION") return engine::Tr("notifications.tournament_champion");
    if (subject == "FRIEND_REQUEST") return engine::Tr("notifications.friend_request");
    if (subject == "FRIEND_ACCEPTED") return engine::Tr("notifications.friend_accepted");
    if (networking::IsBlank(subject)) return engine::Tr("notifications.default");
    // An unlisted subject stays readable without a translation: "GIFT_SENT" becomes "GIFT SENT".
    std::string shown = subject;
    for (char& c : shown) {
        if (c == '_') c = ' ';
    }
    return shown;
}

std::string NotificationsPanelController::FormatTime(const std::string& value) {
    // The %n stores how many characters were read but does not count towards the six fields. For
    // "2024-03-05T07:08:09Z" it gives 19, so the zone below is "Z".
    std::tm parts{};
    int consumed = 0;
    if (std::sscanf(value.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6) {
        return value;
    }
    const std::string zone = value.substr(static_cast<std::size_t>(consumed));
    // Only UTC or no zone is converted. An offset such as "+02:00" or a fraction of a second
    // leaves the text unchanged.
    if (!zone.empty() && zone != "Z") return value;
    // std::tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // timegm reads the fields as UTC, where mktime would take them as local time and shift the
    // result.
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
    entry += DisplaySubject(notification.subject);
    if (!networking::IsBlank(notification.createTime)) {
        entry += '\n';
        entry += FormatTime(notification.createTime);
    }
    return entry;
}

engine::Task<> NotificationsPanelController::RefreshAsync() {
    if (_refreshing) co_return;
    // The guard lives in the coroutine's frame, so it spans the co_await and also ends when the
    // request throws.
    ui::ScopedBusy refreshing(_refreshing);
    frame.SetStatus(engine::Localized("notifications.loading"));
    try {
        social::FriendsService* friends = social::FriendsService::Instance();
        // Thrown inside the try, so a missing service reaches the status line the same way as a
        // failed request.
        if (!friends) throw std::logic_error("Notification service is not ready.");
        const networking::NotificationList list =
            co_await friends->ListNotificationsAsync(RequestLimit);
        const int count = static_cast<int>(list.notifications.size());
        if (bodyText) {
            // The text owns a copy of the notifications, because it can be resolved after this
            // coroutine and its list are gone.
            bodyText->SetText(engine::LocalText([notifications = list.notifications] {
                std::string body;
                for (const networking::Notification& notification : notifications) {
                    if (!body.empty()) body += "\n\n";
                    body += Entry(notification);
                }
                return body.empty() ? engine::Tr("notifications.none") : body;
            }));
        }
        // An empty list needs no count, as the body already says there are none.
        if (count == 0) {
            frame.ClearStatus();
        } else {
            frame.SetStatus(engine::LocalizedCount("notifications.count", count));
        }
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized("notifications.failed", PanelFriendly(&error)));
    }
}

}  // namespace velmora::lobby
