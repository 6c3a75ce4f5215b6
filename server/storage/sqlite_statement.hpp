#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora::server {

// One statement, prepared once and kept for the life of its connection.
class SqliteStatement {
  public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void BindText(int index, std::string_view value);
    void BindInt(int index, std::int64_t value);
    // True while there is a row; throws on an error.
    bool Step();
    std::string Text(int column) const;
    std::int64_t Int(int column) const;
    void Reset();

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// One run of a prepared statement: the arguments are bound to ?1, ?2, … in order, and the
// statement is reset when the run ends, however it ends.
class SqliteRows {
  public:
    template <class... Args>
    explicit SqliteRows(SqliteStatement& statement, const Args&... args) : statement_(statement) {
        [[maybe_unused]] int index = 1;
        (Bind(index++, args), ...);
    }
    ~SqliteRows() { statement_.Reset(); }
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    // Steps to the next row: false once there is none.
    bool Next() { return statement_.Step(); }
    std::string Text(int column) const { return statement_.Text(column); }
    std::int64_t Int(int column) const { return statement_.Int(column); }

  private:
    void Bind(int index, std::string_view value) { statement_.BindText(index, value); }
    template <std::integral T>
    void Bind(int index, T value) {
        statement_.BindInt(index, static_cast<std::int64_t>(value));
    }

    SqliteStatement& statement_;
};

}  // namespace velmora::server
