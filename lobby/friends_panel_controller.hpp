#pragma once

#include <string>

#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "lobby/panel.hpp"
#include "lobby/panel_frame.hpp"
#include "protocol/socket_messages.hpp"

namespace velmora::engine {
class TextInput;
}

namespace velmora::lobby {

// The lobby's friends screen: the user's friend entries with their state and presence, a
// friend request by user name, accepting, rejecting, cancelling and removing, and inviting
// a friend into the private room the user is in. Rows are built in code from plain
// widgets; every remote step goes through FriendsService.
class FriendsPanelController : public engine::Component, public Panel {
  public:
    static constexpr const char* RowPrefix = "Friend_";
    static constexpr float RowHeight = 92;
    static constexpr float RowStep = 98;

    // panel, contentRoot (the list holding the rows), statusText and lobby.
    PanelFrame<engine::Component> frame;
    engine::TextInput* usernameInput = nullptr;

    void Open() override;
    engine::Task<> OpenAsync();
    void Close() override;
    void Refresh();
    void AddByUsername();
    engine::Task<> RefreshAsync();

    // The state line of an entry: "ONLINE", "IN MATCH", "OFFLINE", "REQUEST SENT", ...
    static std::string StateText(const networking::Friend& entry);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    // A friend request or its acceptance changes the list: it is read again while shown.
    void OnNotificationReceived(const networking::Notification& notification);
    void CreateRow(const networking::Friend& entry, int index);
    void ClearRows();
    bool CanInvite() const;
    engine::Task<> AddByUsernameAsync();
    engine::Task<> AcceptAsync(std::string userId);
    engine::Task<> DeleteAsync(std::string userId);
    engine::Task<> InviteAsync(std::string userId);
    // Opens the friend's running match read-only (friends_panel_watch.cpp).
    engine::Task<> WatchAsync(std::string userId);

    engine::EventSubscription<const networking::Notification&> _pushed;
    bool _refreshAgain = false;  // a change arrived while the list was being read
};

}  // namespace velmora::lobby
