#pragma once

#include <filesystem>
#include <memory>

#include "server/storage/log_checkpointer.hpp"
#include "server/storage/sql_accounts.hpp"
#include "server/storage/sql_ledger.hpp"
#include "server/storage/sql_matches.hpp"
#include "server/storage/sql_moderation.hpp"
#include "server/storage/sql_progression.hpp"
#include "server/storage/sql_social.hpp"
#include "server/storage/sql_tournaments.hpp"
#include "server/storage/sql_voice_tickets.hpp"
#include "server/storage/sqlite_database.hpp"
#include "server/storage/storage.hpp"

namespace velmora::server {

// The connection comes first among the bases, so that it is open before the domains that
// use it are made and closed after them.
class SqliteStorageConnection {
  protected:
    explicit SqliteStorageConnection(const std::filesystem::path& file);
    SqliteDatabase connection_;
};

// Every domain on one SQLite file in WAL mode, brought up to the latest schema when opened
// (server/storage/sqlite_migrations.hpp).
class SqliteStorage final : private SqliteStorageConnection,
                            public Storage,
                            public SqliteLedger,
                            public SqliteAccounts,
                            public SqliteProgression,
                            public SqliteMatches,
                            public SqliteTournaments,
                            public SqliteSocial,
                            public SqliteModeration,
                            public SqliteVoiceTickets {
  public:
    explicit SqliteStorage(const std::filesystem::path& file);
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    int SchemaVersion();

    void Begin() override;
    void Commit() override;
    void Rollback() override;
    void Savepoint() override;
    void ReleaseSavepoint() override;
    void RollbackToSavepoint() override;
    void CheckpointLog() override;

  private:
    int logPages_ = 0;  // pages in the write-ahead log after the last commit
    std::unique_ptr<LogCheckpointer> checkpointer_;
};

}  // namespace velmora::server
