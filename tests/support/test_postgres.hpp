#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmora::testing {

// The folder of the run's private PostgreSQL (scripts/test-postgres, started by a CTest
// fixture), which the tests of the PostgreSQL variants are handed in the environment
// variable VELMORA_TEST_POSTGRES_DIR; nullopt when the test runs without one.
std::optional<std::filesystem::path> TestPostgresFolder();

// A database of its own on the run's PostgreSQL, made empty and dropped at the end, so that
// tests running at once never meet.
class TestDatabase {
  public:
    explicit TestDatabase(const std::filesystem::path& clusterFolder);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The libpq connection string of the database.
    const std::string& Url() const { return url_; }

  private:
    std::string adminUrl_, name_, url_;
};

}  // namespace velmora::testing
