#pragma once

#include <ostream>

#include "server/config/server_config.hpp"

namespace velmora::server {

// `velmora-server audit`: checks the server's database, SQLite or PostgreSQL (every balance
// against the sum of its ledger, every paid item against its payment) and writes one line
// per problem, then a summary. Answers the process exit code: 0 when all is well, 1
// otherwise.
int RunLedgerAudit(const ServerConfig& config, std::ostream& out);

}  // namespace velmora::server
