#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/storage/sqlite_statement.hpp"

struct sqlite3;

namespace velmora::server {

enum class SqliteAccess {
    ReadWrite,  // the server's: WAL mode, created when missing
    ReadOnly,   // a reader beside a running server (the audit): takes no write lock
};

// One connection to the server's SQLite file, with its statements prepared once each (keyed
// by the address of their text, so the text must outlive the connection: a literal or a
// static string).
class SqliteDatabase {
  public:
    // What the SQL shared with PostgreSQL names differently: the column that keeps the order
    // rows were inserted in, and the collation that compares text byte by byte.
    static constexpr const char* kInsertionOrder = "rowid";
    static constexpr const char* kBytewiseCollation = "BINARY";

    SqliteDatabase(const std::filesystem::path& file, SqliteAccess access);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Statements without parameters, parsed each time (migrations, settings).
    void Exec(const char* sql);

    template <class... Args>
    SqliteRows Query(const char* sql, const Args&... args) {
        return SqliteRows(Prepare(sql), args...);
    }
    // Runs a statement to its end; answers the number of rows it changed.
    template <class... Args>
    int Run(const char* sql, const Args&... args) {
        {
            SqliteRows rows(Prepare(sql), args...);
            rows.Next();
        }
        return Changes();
    }
    // The first column of the first row, when there is a row.
    template <class... Args>
    std::optional<std::string> FirstText(const char* sql, const Args&... args) {
        SqliteRows rows(Prepare(sql), args...);
        if (!rows.Next()) return std::nullopt;
        return rows.Text(0);
    }
    template <class... Args>
    std::optional<std::int64_t> FirstInt(const char* sql, const Args&... args) {
        SqliteRows rows(Prepare(sql), args...);
        if (!rows.Next()) return std::nullopt;
        return rows.Int(0);
    }

    std::int64_t LastInsertRowid();
    // The schema version the migrations stamped (PRAGMA user_version).
    int SchemaVersion();
    sqlite3* Handle() { return db_; }

  private:
    SqliteStatement& Prepare(const char* sql);
    int Changes();

    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, std::unique_ptr<SqliteStatement>> statements_;
};

}  // namespace velmora::server
