/*
 * Turns stored notifications into their wire form, one record at a time or as a whole list body,
 * with creation times converted from Unix seconds to UTC text.
 */
#include "server/social/social_answers.hpp"

#include "server/social/friend_rules.hpp"

namespace velmora::server {

networking::Notification NotificationRecord(const StoredNotification& stored) {
    return networking::Notification{.id = stored.Id,
                                    .code = stored.Code,
                                    .subject = stored.Subject,
                                    .content = stored.Content,
                                    .senderId = stored.SenderId,
                                    .createTime = IsoUtc(stored.CreatedAt),
                                    .persistent = stored.Persistent};
}

// Records keep the order they are given in, so sorting and paging are up to the caller. The cursor
// is passed on unchanged.
std::string NotificationListBody(const std::vector<StoredNotification>& stored,
                                 std::string cursor) {
    networking::NotificationList list;
    list.notifications.reserve(stored.size());
    for (const StoredNotification& notification : stored) {
        list.notifications.push_back(NotificationRecord(notification));
    }
    list.cursor = std::move(cursor);
    return networking::ToBody(list);
}

}  // namespace velmora::server
