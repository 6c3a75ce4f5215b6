/*
 * Declares the PostgreSQL storage of player reports and chat mutes, which works through a
 * connection it borrows from its creator.
 */
#pragma once

#include "server/storage/moderation_storage.hpp"
#include "server/storage/postgres_connection.hpp"

namespace velmora::server {

class PostgresModeration : public virtual ModerationStorage {
  public:
    explicit PostgresModeration(PostgresConnection& db) : db_(db) {}

    bool InsertReport(const PlayerReport& report, std::int64_t now) override;
    std::vector<StoredReport> Reports() override;
    void SetChatMute(const std::string& userId, std::int64_t until, std::int64_t now) override;
    std::vector<std::pair<std::string, std::int64_t>> ChatMutes(std::int64_t now) override;

  private:
    // Held by reference and not owned, so the connection must outlive this object.
    PostgresConnection& db_;
};

}  // namespace velmora::server
