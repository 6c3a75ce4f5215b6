#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "server/storage/storage.hpp"

namespace velmora::server {

enum class StorageBackend { Sqlite, Postgres };

// Where a server keeps its data: one SQLite file (the embedded default) or a PostgreSQL
// database named by a libpq connection string.
struct StorageLocation {
    StorageBackend Backend = StorageBackend::Sqlite;
    std::filesystem::path SqliteFile;
    std::string PostgresUrl;

    // "sqlite:<file>" or "postgres:<url with any password masked>", for messages and logs.
    std::string Describe() const;
};

// Opens the storage there and brings its schema up to date.
std::unique_ptr<Storage> OpenStorage(const StorageLocation& location);

}  // namespace velmora::server
