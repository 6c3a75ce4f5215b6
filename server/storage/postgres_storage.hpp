#pragma once

#include <string>

#include "server/storage/postgres_connection.hpp"
#include "server/storage/sql_accounts.hpp"
#include "server/storage/sql_ledger.hpp"
#include "server/storage/sql_matches.hpp"
#include "server/storage/sql_moderation.hpp"
#include "server/storage/sql_progression.hpp"
#include "server/storage/sql_social.hpp"
#include "server/storage/sql_tournaments.hpp"
#include "server/storage/sql_voice_tickets.hpp"
#include "server/storage/storage.hpp"

namespace velmora::server {

// The connection comes first among the bases, so that it is open before the domains that
// use it are made and closed after them.
class PostgresStorageConnection {
  protected:
    explicit PostgresStorageConnection(const std::string& url);
    PostgresConnection connection_;
};

// Every domain on one PostgreSQL database, brought up to the latest schema when opened
// (server/storage/postgres_migrations.hpp). Transactions run at READ COMMITTED; what must
// happen once (a posting, a claim, a spent token) rests on row locks and unique keys, so it
// holds when several servers share the database.
class PostgresStorage final : private PostgresStorageConnection,
                              public Storage,
                              public PostgresLedger,
                              public PostgresAccounts,
                              public PostgresProgression,
                              public PostgresMatches,
                              public PostgresTournaments,
                              public PostgresSocial,
                              public PostgresModeration,
                              public PostgresVoiceTickets {
  public:
    // `url`: a libpq connection string or URI.
    explicit PostgresStorage(const std::string& url);
    PostgresStorage(const PostgresStorage&) = delete;
    PostgresStorage& operator=(const PostgresStorage&) = delete;

    int SchemaVersion();
    PostgresConnection& Connection() { return connection_; }

    void Begin() override;
    void Commit() override;
    void Rollback() override;
    void Savepoint() override;
    void ReleaseSavepoint() override;
    void RollbackToSavepoint() override;
};

}  // namespace velmora::server
