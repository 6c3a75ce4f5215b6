/*
 * Runs one prepared SQL statement repeatedly: bind the arguments, step through the rows, read
 * columns of the current row, then reset before the next run. Parameters count from 1, columns
 * from 0. A failed prepare or step throws with SQLite's message.
 */
#include "server/storage/sqlite_statement.hpp"

#include <sqlite3.h>

#include <stdexcept>

namespace velmora::server {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
        throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

void SqliteStatement::BindText(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so value need not outlive this call.
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::BindInt(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Copied first, because later calls on the connection may overwrite SQLite's message buffer.
    const std::string message = sqlite3_errmsg(db_);
    Reset();
    throw std::runtime_error("sqlite step: " + message);
}

std::string SqliteStatement::Text(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    // A NULL column reads as an empty string; the byte count keeps text with embedded zeros whole.
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
}

std::int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

void SqliteStatement::Reset() {
    // A reset alone keeps the old bindings; once cleared, parameters read as NULL until bound
    // again.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

}  // namespace velmora::server
