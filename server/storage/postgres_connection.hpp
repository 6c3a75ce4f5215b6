#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace velmora::server {

// A statement the server refused, with its SQLSTATE (40001: a serialization failure, 40P01:
// a deadlock, 23505: a unique key).
class PostgresError : public std::runtime_error {
  public:
    PostgresError(const std::string& message, std::string sqlState)
        : std::runtime_error(message), sqlState_(std::move(sqlState)) {}
    const std::string& SqlState() const { return sqlState_; }

  private:
    std::string sqlState_;
};

// The rows one statement answered, in text form; owns the libpq result.
class PostgresRows {
  public:
    explicit PostgresRows(pg_result* result);
    ~PostgresRows();
    PostgresRows(PostgresRows&& other) noexcept;
    PostgresRows(const PostgresRows&) = delete;
    PostgresRows& operator=(const PostgresRows&) = delete;
    PostgresRows& operator=(PostgresRows&&) = delete;

    // Steps to the next row: false once there is none.
    bool Next() { return ++row_ < rows_; }
    std::string Text(int column) const;
    std::int64_t Int(int column) const;
    bool Null(int column) const;
    // The rows an INSERT, UPDATE or DELETE changed.
    int Changed() const;

  private:
    pg_result* result_;
    int rows_ = 0;
    int row_ = -1;
};

// A connection string with the value of every password field replaced by "***", for logs.
std::string MaskedConnectionString(std::string_view url);

// One connection to the server's PostgreSQL database, with its statements prepared once each
// (keyed by the address of their text, so the text must outlive the connection: a literal or
// a static string). Every argument travels as a parameter in text form; a statement names
// them ?1, ?2, … as on SQLite, which it becomes $1, $2, … for PostgreSQL once, when prepared.
class PostgresConnection {
  public:
    // What the SQL shared with SQLite names differently (SqliteDatabase has the same).
    static constexpr const char* kInsertionOrder = "seq";
    static constexpr const char* kBytewiseCollation = "\"C\"";

    explicit PostgresConnection(const std::string& url);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Statements without parameters, parsed each time (migrations, transactions).
    void Exec(const char* sql);
    // A statement without parameters that waits to travel with the next statement, in one
    // round trip (the transaction's BEGIN and savepoints, sent with what follows them).
    void Defer(std::string_view sql);

    template <class... Args>
    PostgresRows Query(const char* sql, const Args&... args) {
        std::vector<std::string> values;
        values.reserve(sizeof...(Args));
        (values.push_back(Param(args)), ...);
        return Execute(sql, values);
    }
    // Runs a statement; answers the number of rows it changed.
    template <class... Args>
    int Run(const char* sql, const Args&... args) {
        return Query(sql, args...).Changed();
    }
    // The first column of the first row, when there is a row.
    template <class... Args>
    std::optional<std::string> FirstText(const char* sql, const Args&... args) {
        PostgresRows rows = Query(sql, args...);
        if (!rows.Next()) return std::nullopt;
        return rows.Text(0);
    }
    template <class... Args>
    std::optional<std::int64_t> FirstInt(const char* sql, const Args&... args) {
        PostgresRows rows = Query(sql, args...);
        if (!rows.Next()) return std::nullopt;
        return rows.Int(0);
    }

    // A statement whose arguments are known only at run time (a copy of whole tables).
    PostgresRows QueryValues(const char* sql, const std::vector<std::string>& values) {
        return Execute(sql, values);
    }

    // Opens the connection again when the server dropped it (between transactions only).
    void ReconnectIfLost();

  private:
    static std::string Param(std::string_view value) { return std::string(value); }
    static std::string Param(const std::string& value) { return value; }
    static std::string Param(const char* value) { return value; }
    template <std::integral T>
    static std::string Param(T value) {
        return std::to_string(static_cast<std::int64_t>(value));
    }

    PostgresRows Execute(const char* sql, const std::vector<std::string>& values);
    // Sends what Defer held back, when there is any.
    void SendDeferred();

    pg_conn* conn_ = nullptr;
    std::unordered_map<const char*, std::string> prepared_;  // statement text → its name
    std::string deferred_;                                   // "a; b; " or empty
};

}  // namespace velmora::server
