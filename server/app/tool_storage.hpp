#pragma once

#include <memory>
#include <ostream>

#include "server/config/server_config.hpp"
#include "server/storage/storage.hpp"

namespace velmora::server {

// The storage a command-line tool works on, whichever the backend; nullptr, with the reason
// written to `err`, when there is no SQLite file (a tool never makes a new database).
std::unique_ptr<Storage> OpenToolStorage(const ServerConfig& config, std::ostream& err);

}  // namespace velmora::server
