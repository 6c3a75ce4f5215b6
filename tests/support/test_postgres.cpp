#include "tests/support/test_postgres.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>

#include "server/storage/postgres_connection.hpp"

namespace velmora::testing {
namespace {

std::string ConnectionString(const std::filesystem::path& folder, const std::string& database) {
    return "host=" + folder.string() + " user=velmora dbname=" + database;
}

// Digits and underscores only: the name is written into CREATE DATABASE, which takes no
// parameters.
std::string UniqueDatabaseName() {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    return "velmora_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
           std::to_string(salt);
}

}  // namespace

std::optional<std::filesystem::path> TestPostgresFolder() {
    const char* folder = std::getenv("VELMORA_TEST_POSTGRES_DIR");
    if (folder == nullptr || *folder == '\0') return std::nullopt;
    return std::filesystem::path(folder);
}

TestDatabase::TestDatabase(const std::filesystem::path& clusterFolder)
    : adminUrl_(ConnectionString(clusterFolder, "postgres")),
      name_(UniqueDatabaseName()),
      url_(ConnectionString(clusterFolder, name_)) {
    server::PostgresConnection admin(adminUrl_);
    admin.Exec(("CREATE DATABASE " + name_).c_str());
}

TestDatabase::~TestDatabase() {
    try {
        server::PostgresConnection admin(adminUrl_);
        admin.Exec(("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)").c_str());
    } catch (const std::exception&) {
        // The cluster is removed with its folder at the end of the run.
    }
}

}  // namespace velmora::testing
