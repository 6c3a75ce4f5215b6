#pragma once

#include "server/storage/moderation_storage.hpp"

namespace velmora::server {

class SqliteDatabase;
class PostgresConnection;

// Both backends' implementation, over their connection `Db` (SqliteDatabase or
// PostgresConnection), in SQL that both read alike.
template <class Db>
class SqlModeration : public virtual ModerationStorage {
  public:
    explicit SqlModeration(Db& db) : db_(db) {}

    bool InsertReport(const PlayerReport& report, std::int64_t now) override;
    std::vector<StoredReport> Reports() override;
    void SetChatMute(const std::string& userId, std::int64_t until, std::int64_t now) override;
    std::vector<std::pair<std::string, std::int64_t>> ChatMutes(std::int64_t now) override;

  private:
    Db& db_;
};

using SqliteModeration = SqlModeration<SqliteDatabase>;
using PostgresModeration = SqlModeration<PostgresConnection>;

}  // namespace velmora::server
