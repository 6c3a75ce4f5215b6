/*
 * Declares the storage of friendships, notifications and push tokens as a template over the
 * connection, with its bodies in sql_social.cpp. These groups share nothing but the connection,
 * and the methods don't call one another.
 */
#pragma once

#include "server/storage/social_storage.hpp"

namespace velmora::server {

class SqliteDatabase;
class PostgresConnection;

// Both backends' implementation, over their connection `Db` (SqliteDatabase or
// PostgresConnection), in SQL that both read alike.
template <class Db>
class SqlSocial : public virtual SocialStorage {
  public:
    explicit SqlSocial(Db& db) : db_(db) {}

    std::optional<int> FriendState(const std::string& userId, const std::string& otherId) override;
    // The state is stored as given, without checking its value or the state it replaces.
    void SetFriendState(const std::string& userId, const std::string& otherId, int state,
                        std::int64_t now) override;
    void DeleteFriendState(const std::string& userId, const std::string& otherId) override;
    std::vector<FriendEdge> FriendEdges(const std::string& userId) override;
    std::vector<std::pair<std::string, std::string>> Blocks() override;

    // Takes the notification by non-const reference because its Seq is set from the new row.
    void InsertNotification(StoredNotification& notification, bool delivered) override;
    std::vector<StoredNotification> Notifications(const std::string& userId, int limit,
                                                  std::int64_t beforeSeq) override;
    // Not a plain read: a second call doesn't return the same notifications again. Use
    // Notifications to look without changing anything.
    std::vector<StoredNotification> TakeUndelivered(const std::string& userId) override;
    // For notifications that reached the user some other way than through TakeUndelivered.
    void MarkDelivered(const std::string& userId, const std::vector<std::string>& ids) override;
    void DeleteNotifications(const std::string& userId,
                             const std::vector<std::string>& ids) override;
    void DeleteNotificationsFrom(const std::string& userId, const std::string& senderId,
                                 int code) override;

    void UpsertPushToken(const PushRegistration& registration, std::int64_t now) override;
    void DeletePushToken(const std::string& userId, const std::string& token) override;
    int CountPushTokens(const std::string& userId) override;

  private:
    // Held by reference and not closed here, so its owner must keep it alive.
    Db& db_;
};

using SqliteSocial = SqlSocial<SqliteDatabase>;
using PostgresSocial = SqlSocial<PostgresConnection>;

}  // namespace velmora::server
