#pragma once

#include <filesystem>
#include <ostream>

namespace velmora::server {

// `velmora-server audit`: checks the database in `dataDir` (every balance against the sum
// of its ledger, every paid item against its payment) and writes one line per problem,
// then a summary. Answers the process exit code: 0 when all is well, 1 otherwise.
int RunLedgerAudit(const std::filesystem::path& dataDir, std::ostream& out);

}  // namespace velmora::server
