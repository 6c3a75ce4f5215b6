/*
 * Puts the SQLite storage together from parts that share one connection, and runs the transaction
 * statements around each job. The schema is migrated while the connection part is built, before
 * the other parts receive the connection.
 */
#include "server/sqlite_storage.hpp"

#include "server/sqlite_migrations.hpp"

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
      SqliteVoiceTickets(connection_) {}

int SqliteStorage::SchemaVersion() {
    return connection_.SchemaVersion();
}

// The statements run around every job are prepared once, not parsed per call.
void SqliteStorage::Begin() {
    // IMMEDIATE takes the write lock at the start, so a job cannot read first and then fail to get
    // the lock at its first write.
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
// This undoes the work but keeps the savepoint open; RELEASE is what removes it.
void SqliteStorage::RollbackToSavepoint() {
    connection_.Exec("ROLLBACK TO job");
}

}  // namespace velmora::server
