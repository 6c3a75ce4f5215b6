/*
 * Opens the storage the configuration names, except that a SQLite location whose file does not
 * exist ends in a message and nullptr before anything is opened.
 */
#include "server/app/tool_storage.hpp"

#include <filesystem>

namespace velmora::server {

std::unique_ptr<Storage> OpenToolStorage(const ServerConfig& config, std::ostream& err) {
    const StorageLocation location = config.StorageAt();
    if (location.Backend == StorageBackend::Sqlite &&
        !std::filesystem::exists(location.SqliteFile)) {
        err << "no database at " << location.SqliteFile.string() << "\n";
        return nullptr;
    }
    return OpenStorage(location);
}

}  // namespace velmora::server
