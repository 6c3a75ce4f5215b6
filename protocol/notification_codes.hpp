#pragma once

// The codes and subjects of the notifications the server sends (docs/social.md), for the
// server that writes them and the client that reads them.
namespace velmora::networking::notification {

inline constexpr int RoomInviteCode = 2001;
inline constexpr const char* RoomInviteSubject = "ROOM_INVITE";
inline constexpr int FriendRequestCode = 2002;
inline constexpr const char* FriendRequestSubject = "FRIEND_REQUEST";
inline constexpr int FriendAcceptedCode = 2003;
inline constexpr const char* FriendAcceptedSubject = "FRIEND_ACCEPTED";

}  // namespace velmora::networking::notification
