#pragma once

#include <string>
#include <vector>

#include "protocol/socket_messages.hpp"
#include "server/storage/social_storage.hpp"

namespace velmora::server {

// The wire forms of the social records (docs/protocol.md, section 4.5).
networking::Notification NotificationRecord(const StoredNotification& stored);
// A NotificationList body, the answer of the listing and the `notifications` push.
std::string NotificationListBody(const std::vector<StoredNotification>& stored,
                                 std::string cursor = {});

}  // namespace velmora::server
