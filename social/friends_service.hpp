#pragma once

#include <string>

#include "engine/engine_local.hpp"
#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "protocol/notification_codes.hpp"
#include "protocol/room_records.hpp"
#include "protocol/socket_messages.hpp"

namespace velmora::networking {
class RealtimeSocket;
}

namespace velmora::social {

// The game's one access point to friends, friend requests, blocks, room invites and the
// user's notifications, through the client and session that QuorviGameService holds. It
// listens to the live realtime socket for pushed notifications and turns room invites
// (code 2001, subject "ROOM_INVITE") into RoomInviteReceived.
class FriendsService : public engine::Component {
  public:
    static constexpr int RoomInviteCode = networking::notification::RoomInviteCode;
    static constexpr const char* RoomInviteSubject = networking::notification::RoomInviteSubject;
    // A friend request (FRIEND_REQUEST) and its acceptance (FRIEND_ACCEPTED), naming the
    // other user (networking::FriendNotice).
    static constexpr int FriendRequestCode = networking::notification::FriendRequestCode;
    static constexpr int FriendAcceptedCode = networking::notification::FriendAcceptedCode;
    static constexpr const char* NotReady = "Quorvi is not ready.";

    static FriendsService* Instance() { return instance_; }
    ~FriendsService() override;

    // The whole list: the server answers every entry in one page.
    engine::Task<networking::FriendList> ListFriendsAsync();
    engine::Task<> AddOrAcceptFriendByIdAsync(std::string userId);
    engine::Task<> AddOrAcceptFriendByUsernameAsync(std::string username);
    engine::Task<> DeleteOrRejectFriendAsync(std::string userId);
    engine::Task<> BlockFriendAsync(std::string userId);
    engine::Task<> SendRoomInviteAsync(std::string targetUserId, std::string roomCode);
    engine::Task<networking::JoinedMatch> JoinRoomInviteAsync(
        const networking::RoomInvitePayload* invite);
    engine::Task<networking::NotificationList> ListNotificationsAsync(int limit);

    // The socket whose notifications arrive here, or null.
    const networking::RealtimeSocket* BoundSocket() const { return boundSocket_; }

    // Raised for every pushed notification, before any other handling.
    engine::Event<const networking::Notification&> NotificationReceived;
    // Raised for each pushed room invite that names a room.
    engine::Event<const networking::RoomInvitePayload&> RoomInviteReceived;

    // Handles one pushed notification (public for the socket's callback and for tests).
    void OnNotification(const networking::Notification& notification);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void BindSocket(networking::RealtimeSocket& socket);
    void UnbindSocket();

    static engine::EngineLocal<FriendsService> instance_;
    networking::RealtimeSocket* boundSocket_ = nullptr;
    engine::EventSubscription<const networking::Notification&> notificationSubscription_;
    engine::EventSubscription<networking::RealtimeSocket&> socketReadySubscription_;
};

}  // namespace velmora::social
