#pragma once

#include <cstdint>
#include <string>

#include "server/storage/storage_location.hpp"

struct sqlite3;
struct pg_conn;

namespace velmora::testing {

// A connection of the test's own to a server's database, whichever the backend, for tests
// that change or count rows behind the server's back. The SQL is the test's own, in what both
// backends read alike; a failure fails the test with the database's message.
class TestSql {
  public:
    explicit TestSql(const server::StorageLocation& location);
    ~TestSql();
    TestSql(const TestSql&) = delete;
    TestSql& operator=(const TestSql&) = delete;

    // One or more statements; false (with a test failure) when the database refused them.
    bool Exec(const std::string& sql);
    // The first column of the first row, as a number; 0 when there is none.
    std::int64_t Int(const std::string& sql);

  private:
    sqlite3* sqlite_ = nullptr;
    pg_conn* postgres_ = nullptr;
};

}  // namespace velmora::testing
