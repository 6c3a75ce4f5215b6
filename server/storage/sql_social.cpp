/*
 * Stores friendships, notifications and push tokens. A friendship row describes one direction
 * only, from user_id to other_id, so the two sides of a relation are read and written separately.
 * Notifications carry two flags: persistent ones stay for the user's list after delivery, while
 * the others are deleted once they are marked delivered. The seq given by the database sets their
 * order and serves as the paging cursor.
 */
#include "server/storage/sql_social.hpp"

#include "server/storage/postgres_connection.hpp"
#include "server/storage/sqlite_database.hpp"
#include "server/storage/stored_rows.hpp"

namespace velmora::server {

// An empty answer means there is no row, which is different from a stored state of 0.
template <class Db>
std::optional<int> SqlSocial<Db>::FriendState(const std::string& userId,
                                              const std::string& otherId) {
    const auto state = db_.FirstInt(
        "SELECT state FROM friendships WHERE user_id = ?1 AND other_id = ?2", userId, otherId);
    if (!state) return std::nullopt;
    return static_cast<int>(*state);
}

// Writes this direction only; the other side's row needs its own call with the ids swapped.
template <class Db>
void SqlSocial<Db>::SetFriendState(const std::string& userId, const std::string& otherId, int state,
                                   std::int64_t now) {
    db_.Run(
        "INSERT INTO friendships (user_id, other_id, state, updated_at) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT (user_id, other_id) DO UPDATE SET state = excluded.state,"
        " updated_at = excluded.updated_at",
        userId, otherId, state, now);
}

template <class Db>
void SqlSocial<Db>::DeleteFriendState(const std::string& userId, const std::string& otherId) {
    db_.Run("DELETE FROM friendships WHERE user_id = ?1 AND other_id = ?2", userId, otherId);
}

template <class Db>
std::vector<FriendEdge> SqlSocial<Db>::FriendEdges(const std::string& userId) {
    // The inner join drops edges whose other account no longer exists. Edges updated at the same
    // time are ordered by id bytewise, so both backends list them alike.
    static const std::string sql =
        std::string(
            "SELECT f.other_id, a.username, a.display_name, f.state FROM friendships f"
            " JOIN accounts a ON a.id = f.other_id WHERE f.user_id = ?1"
            " ORDER BY f.updated_at, f.other_id COLLATE ") +
        Db::kBytewiseCollation;
    auto rows = db_.Query(sql.c_str(), userId);
    std::vector<FriendEdge> edges;
    while (rows.Next()) {
        edges.push_back(
            FriendEdge{rows.Text(0), rows.Text(1), rows.Text(2), static_cast<int>(rows.Int(3))});
    }
    return edges;
}

template <class Db>
std::vector<std::pair<std::string, std::string>> SqlSocial<Db>::Blocks() {
    // State 3 marks a block: the first id of each pair is the user who holds it, the second the
    // one blocked.
    auto rows = db_.Query("SELECT user_id, other_id FROM friendships WHERE state = 3");
    std::vector<std::pair<std::string, std::string>> blocks;
    while (rows.Next()) blocks.emplace_back(rows.Text(0), rows.Text(1));
    return blocks;
}

// Fills in n.Seq with the number the database assigned, so the caller's object can be used as a
// cursor afterwards. It becomes 0 if the insert returns no row.
template <class Db>
void SqlSocial<Db>::InsertNotification(StoredNotification& n, bool delivered) {
    n.Seq = db_.FirstInt(
                   "INSERT INTO notifications (id, user_id, code, subject, content, sender_id,"
                   " created_at, persistent, delivered)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) RETURNING seq",
                   n.Id, n.UserId, n.Code, n.Subject, n.Content, n.SenderId, n.CreatedAt,
                   n.Persistent, delivered)
                .value_or(0);
}

// Lists persistent notifications only, newest first, with beforeSeq exclusive. With rows 1 to 5
// and a limit of 2, beforeSeq 6 returns 5 and 4, and passing 4 next returns 3 and 2.
template <class Db>
std::vector<StoredNotification> SqlSocial<Db>::Notifications(const std::string& userId, int limit,
                                                             std::int64_t beforeSeq) {
    static const std::string sql = std::string("SELECT ") + kNotificationColumns +
                                   " FROM notifications WHERE user_id = ?1 AND persistent = 1"
                                   " AND seq < ?2 ORDER BY seq DESC LIMIT ?3";
    auto rows = db_.Query(sql.c_str(), userId, beforeSeq, limit);
    return ReadNotificationRows(rows);
}

// Reads first, then marks, then deletes. Marking first would leave nothing for the query to find,
// and the delete relies on the mark to pick out the non-persistent rows. The returned list is by
// then the only copy of those.
template <class Db>
std::vector<StoredNotification> SqlSocial<Db>::TakeUndelivered(const std::string& userId) {
    static const std::string sql = std::string("SELECT ") + kNotificationColumns +
                                   " FROM notifications WHERE user_id = ?1 AND delivered = 0"
                                   " ORDER BY seq";
    std::vector<StoredNotification> found;
    {
        // The scope closes the result before the writes below use the same connection.
        auto rows = db_.Query(sql.c_str(), userId);
        found = ReadNotificationRows(rows);
    }
    // Skips both writes when nothing was waiting.
    if (found.empty()) return found;
    db_.Run("UPDATE notifications SET delivered = 1 WHERE user_id = ?1 AND delivered = 0", userId);
    db_.Run("DELETE FROM notifications WHERE user_id = ?1 AND persistent = 0 AND delivered = 1",
            userId);
    return found;
}

template <class Db>
void SqlSocial<Db>::MarkDelivered(const std::string& userId, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        // The user is part of the condition, so an id belonging to someone else changes nothing.
        db_.Run("UPDATE notifications SET delivered = 1 WHERE user_id = ?1 AND id = ?2", userId,
                id);
    }
    // Runs once after the loop and isn't limited to the ids passed: it clears all of this user's
    // delivered, non-persistent rows, even when the list is empty.
    db_.Run("DELETE FROM notifications WHERE user_id = ?1 AND persistent = 0 AND delivered = 1",
            userId);
}

template <class Db>
void SqlSocial<Db>::DeleteNotifications(const std::string& userId,
                                        const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        db_.Run("DELETE FROM notifications WHERE user_id = ?1 AND id = ?2", userId, id);
    }
}

// Sender and code must both match, so other kinds of notification from the same sender remain.
template <class Db>
void SqlSocial<Db>::DeleteNotificationsFrom(const std::string& userId, const std::string& senderId,
                                            int code) {
    db_.Run("DELETE FROM notifications WHERE user_id = ?1 AND sender_id = ?2 AND code = ?3", userId,
            senderId, code);
}

// The key is user and token together. Registering again refreshes the details in place, while the
// same token under another user is a separate row.
template <class Db>
void SqlSocial<Db>::UpsertPushToken(const PushRegistration& r, std::int64_t now) {
    db_.Run(
        "INSERT INTO push_tokens (user_id, token, platform, app_version, locale, updated_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (user_id, token) DO UPDATE SET"
        " platform = excluded.platform, app_version = excluded.app_version,"
        " locale = excluded.locale, updated_at = excluded.updated_at",
        r.UserId, r.Token, r.Platform, r.AppVersion, r.Locale, now);
}

template <class Db>
void SqlSocial<Db>::DeletePushToken(const std::string& userId, const std::string& token) {
    db_.Run("DELETE FROM push_tokens WHERE user_id = ?1 AND token = ?2", userId, token);
}

template <class Db>
int SqlSocial<Db>::CountPushTokens(const std::string& userId) {
    return static_cast<int>(
        db_.FirstInt("SELECT COUNT(*) FROM push_tokens WHERE user_id = ?1", userId).value_or(0));
}

template class SqlSocial<SqliteDatabase>;
template class SqlSocial<PostgresConnection>;

}  // namespace velmora::server
