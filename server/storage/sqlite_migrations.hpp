#pragma once

#include "server/storage/sqlite_database.hpp"

namespace velmora::server {

// The schema version that this server's migrations bring a database to.
int LatestSqliteSchema();

// Brings the database to LatestSqliteSchema in one write transaction; refuses a database
// that a newer server has written.
void MigrateSqlite(SqliteDatabase& db);

}  // namespace velmora::server
