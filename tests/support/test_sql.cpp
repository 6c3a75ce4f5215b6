/*
 * Opens a test's own connection to the server's database and runs SQL on it, through libpq or
 * SQLite. The constructor opens one of the two handles and leaves the other null, and the other
 * methods choose their branch by which one is set. Failures are reported through gtest's EXPECT
 * macros, so the test goes on after them.
 */
#include "tests/support/test_sql.hpp"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>

namespace velmora::testing {

TestSql::TestSql(const server::StorageLocation& location) {
    if (location.Backend == server::StorageBackend::Postgres) {
        postgres_ = PQconnectdb(location.PostgresUrl.c_str());
        EXPECT_EQ(PQstatus(postgres_), CONNECTION_OK) << PQerrorMessage(postgres_);
        return;
    }
    EXPECT_EQ(sqlite3_open(location.SqliteFile.c_str(), &sqlite_), SQLITE_OK);
    // The server may hold a lock on the file; SQLite then retries for up to 10000 ms before it
    // reports busy.
    sqlite3_busy_timeout(sqlite_, 10000);
}

TestSql::~TestSql() {
    if (postgres_) PQfinish(postgres_);
    if (sqlite_) sqlite3_close(sqlite_);
}

bool TestSql::Exec(const std::string& sql) {
    if (postgres_) {
        PGresult* result = PQexec(postgres_, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        // A statement that returns rows ends as PGRES_TUPLES_OK, so a SELECT counts as success
        // too.
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        EXPECT_TRUE(ok) << sql << ": " << PQerrorMessage(postgres_);
        PQclear(result);
        return ok;
    }
    char* error = nullptr;
    const bool ok = sqlite3_exec(sqlite_, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    EXPECT_TRUE(ok) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    return ok;
}

std::int64_t TestSql::Int(const std::string& sql) {
    if (postgres_) {
        PGresult* result = PQexec(postgres_, sql.c_str());
        EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK)
            << sql << ": " << PQerrorMessage(postgres_);
        // libpq hands the value over as text that belongs to the result, so it must be parsed
        // before PQclear.
        const std::int64_t value =
            PQntuples(result) > 0 ? std::strtoll(PQgetvalue(result, 0, 0), nullptr, 10) : 0;
        PQclear(result);
        return value;
    }
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(sqlite_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(sqlite_);
    const std::int64_t value =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    return value;
}

}  // namespace velmora::testing
