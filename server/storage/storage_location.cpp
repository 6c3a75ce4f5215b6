/*
 * Turns a StorageLocation into a label or an open backend. Both functions make the same choice,
 * Postgres if selected and SQLite otherwise, and read just the field that belongs to it.
 */
#include "server/storage/storage_location.hpp"

#include "server/storage/postgres_storage.hpp"
#include "server/storage/sqlite_storage.hpp"

namespace velmora::server {

std::string StorageLocation::Describe() const {
    if (Backend == StorageBackend::Postgres) {
        return "postgres:" + MaskedConnectionString(PostgresUrl);
    }
    return "sqlite:" + SqliteFile.string();
}

std::unique_ptr<Storage> OpenStorage(const StorageLocation& location) {
    if (location.Backend == StorageBackend::Postgres) {
        return std::make_unique<PostgresStorage>(location.PostgresUrl);
    }
    return std::make_unique<SqliteStorage>(location.SqliteFile);
}

}  // namespace velmora::server
