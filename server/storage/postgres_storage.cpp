#include "server/storage/postgres_storage.hpp"

#include "server/storage/postgres_migrations.hpp"

namespace velmora::server {

PostgresStorageConnection::PostgresStorageConnection(const std::string& url) : connection_(url) {
    MigratePostgres(connection_);
}

PostgresStorage::PostgresStorage(const std::string& url)
    : PostgresStorageConnection(url),
      PostgresLedger(connection_),
      PostgresAccounts(connection_, *this),
      PostgresProgression(connection_),
      PostgresMatches(connection_),
      PostgresTournaments(connection_),
      PostgresSocial(connection_),
      PostgresModeration(connection_),
      PostgresVoiceTickets(connection_) {}

int PostgresStorage::SchemaVersion() {
    return PostgresSchemaVersion(connection_);
}

// BEGIN, SAVEPOINT and RELEASE travel with the statement after them: a job of the storage
// thread costs one round trip fewer, and a batch one more fewer.
void PostgresStorage::Begin() {
    connection_.ReconnectIfLost();
    connection_.Defer("BEGIN");
}
void PostgresStorage::Commit() {
    connection_.Exec("COMMIT");
}
void PostgresStorage::Rollback() {
    connection_.Exec("ROLLBACK");
}
void PostgresStorage::Savepoint() {
    connection_.Defer("SAVEPOINT job");
}
void PostgresStorage::ReleaseSavepoint() {
    connection_.Defer("RELEASE job");
}
void PostgresStorage::RollbackToSavepoint() {
    connection_.Exec("ROLLBACK TO job");
}

}  // namespace velmora::server
