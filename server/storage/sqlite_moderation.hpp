/*
 * Declares the SQLite storage for player reports and chat mutes, working on a connection that the
 * caller provides.
 */
#pragma once

#include "server/storage/moderation_storage.hpp"
#include "server/storage/sqlite_database.hpp"

namespace velmora::server {

class SqliteModeration : public virtual ModerationStorage {
  public:
    explicit SqliteModeration(SqliteDatabase& db) : db_(db) {}

    bool InsertReport(const PlayerReport& report, std::int64_t now) override;
    std::vector<StoredReport> Reports() override;
    void SetChatMute(const std::string& userId, std::int64_t until, std::int64_t now) override;
    std::vector<std::pair<std::string, std::int64_t>> ChatMutes(std::int64_t now) override;

  private:
    // Not owned: the database must outlive this object, which cannot be reassigned because it
    // holds a reference.
    SqliteDatabase& db_;
};

}  // namespace velmora::server
