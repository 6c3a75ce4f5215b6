#include "server/storage/sqlite_storage.hpp"

#include <sqlite3.h>

#include "server/storage/sqlite_migrations.hpp"

namespace velmora::server {

SqliteStorageConnection::SqliteStorageConnection(const std::filesystem::path& file)
    : connection_(file, SqliteAccess::ReadWrite) {
    MigrateSqlite(connection_);
}

SqliteStorage::SqliteStorage(const std::filesystem::path& file)
    : SqliteStorageConnection(file),
      SqliteLedger(connection_),
      SqliteAccounts(connection_, *this),
      SqliteProgression(connection_),
      SqliteMatches(connection_),
      SqliteTournaments(connection_),
      SqliteSocial(connection_),
      SqliteModeration(connection_),
      SqliteVoiceTickets(connection_) {
    // Rare checkpoints keep the match writes cheap. The checkpoint is asked for between
    // transactions (CheckpointLog) and runs beside them on a connection of its own, never
    // inside or before a commit.
    sqlite3_wal_hook(
        connection_.Handle(),
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<SqliteStorage*>(self)->logPages_ = pages;
            return SQLITE_OK;
        },
        this);
    checkpointer_ = std::make_unique<LogCheckpointer>(file);
}

void SqliteStorage::CheckpointLog() {
    constexpr int kCheckpointPages = 1000;
    if (logPages_ < kCheckpointPages) return;
    logPages_ = 0;
    checkpointer_->Request();
}

int SqliteStorage::SchemaVersion() {
    return connection_.SchemaVersion();
}

// The statements run around every job are prepared once, not parsed per call.
void SqliteStorage::Begin() {
    connection_.Run("BEGIN IMMEDIATE");
}
void SqliteStorage::Commit() {
    connection_.Run("COMMIT");
}
void SqliteStorage::Rollback() {
    connection_.Exec("ROLLBACK");
}
void SqliteStorage::Savepoint() {
    connection_.Run("SAVEPOINT job");
}
void SqliteStorage::ReleaseSavepoint() {
    connection_.Run("RELEASE job");
}
void SqliteStorage::RollbackToSavepoint() {
    connection_.Exec("ROLLBACK TO job");
}

}  // namespace velmora::server
