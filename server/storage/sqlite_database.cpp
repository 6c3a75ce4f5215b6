#include "server/storage/sqlite_database.hpp"

#include <sqlite3.h>

#include <stdexcept>

namespace velmora::server {

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file, SqliteAccess access) {
    const int flags = access == SqliteAccess::ReadOnly
                          ? SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX
                          : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    if (access == SqliteAccess::ReadWrite) {
        // Match writes change one small row or index entry per page they touch: small pages
        // keep each write's log short. Takes effect when the file is created.
        Exec("PRAGMA page_size=1024");
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
    }
    // A large page cache keeps the match writes and the audit's scans cheap.
    Exec("PRAGMA cache_size=-65536");
    Exec("PRAGMA foreign_keys=ON");
}

SqliteDatabase::~SqliteDatabase() {
    statements_.clear();
    sqlite3_close(db_);
}

void SqliteDatabase::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + message);
    }
}

SqliteStatement& SqliteDatabase::Prepare(const char* sql) {
    auto& slot = statements_[sql];
    if (!slot) slot = std::make_unique<SqliteStatement>(db_, sql);
    return *slot;
}

int SqliteDatabase::Changes() {
    return sqlite3_changes(db_);
}

std::int64_t SqliteDatabase::LastInsertRowid() {
    return sqlite3_last_insert_rowid(db_);
}

int SqliteDatabase::SchemaVersion() {
    return static_cast<int>(FirstInt("PRAGMA user_version").value_or(0));
}

}  // namespace velmora::server
