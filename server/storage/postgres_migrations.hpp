#pragma once

#include "server/storage/postgres_connection.hpp"

namespace velmora::server {

// The schema version of this server's PostgreSQL migrations (a list of its own, beside the
// SQLite one in sqlite_migrations.hpp).
int LatestPostgresSchema();
// The version the database's migrations stamped; 0 for a database never migrated.
int PostgresSchemaVersion(PostgresConnection& db);
// Brings the database up to the latest schema in one transaction; several servers starting
// on one database at once take turns (an advisory lock), so each migration runs once.
void MigratePostgres(PostgresConnection& db);

}  // namespace velmora::server
