#pragma once

#include <string>
#include <vector>

#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "lobby/panel.hpp"
#include "lobby/panel_frame.hpp"
#include "protocol/socket_messages.hpp"

namespace velmora::social {
class FriendsService;
}

namespace velmora::lobby {

// The lobby's notifications screen: one text block listing the user's most recent
// notifications with a readable subject, who sent them and a local time, refreshed when one
// arrives while the panel is on screen. Above it, a row with ACCEPT and DECLINE for each
// friend request that still waits for an answer; invites are accepted through the popup.
class NotificationsPanelController : public engine::Component, public Panel {
  public:
    static constexpr int RequestLimit = 30;

    // panel, statusText and lobby; the body is one multi-line text.
    PanelFrame<engine::Component> frame;
    engine::Text* bodyText = nullptr;

    void Configure(engine::Node* root, engine::Text* body, engine::Text* status,
                   LobbyController* owner);
    void Open() override;
    engine::Task<> OpenAsync();
    void Refresh();
    void Close() override;
    engine::Task<> RefreshAsync();

    static std::string DisplaySubject(const std::string& subject);
    // The subject with the sender when the notification names one: "Friend request from
    // Mira", "Room invite from Mira"; else DisplaySubject.
    static std::string SubjectLine(const networking::Notification& notification);
    // "yyyy-MM-dd  HH:mm" in the device's time zone, or the text unchanged when it is not a
    // date and time.
    static std::string FormatTime(const std::string& value);
    static std::string Entry(const networking::Notification& notification);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    struct Request {
        std::string userId;
        std::string name;
    };
    void OnNotificationReceived();
    // The friend requests of `notifications` whose sender is still waiting for an answer.
    static std::vector<Request> PendingRequests(
        const std::vector<networking::Notification>& notifications,
        const networking::FriendList& friends);
    void ShowRequests(const std::vector<Request>& requests);
    engine::Task<> AnswerAsync(Request request, bool accept);

    social::FriendsService* _friends = nullptr;
    bool _refreshing = false;
    engine::EventSubscription<const networking::Notification&> _pushed;
};

}  // namespace velmora::lobby
