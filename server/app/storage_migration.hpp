#pragma once

#include <ostream>
#include <string>

namespace velmora::server {

// `velmora-server migrate-storage --from sqlite:DIR --to postgres:URL`: copies every row of
// the SQLite database in the data folder DIR (which must be at this server's schema) into the
// PostgreSQL database URL (brought to this server's schema first), in one transaction, then
// runs the audit on the target. A row the target holds already (by any of its keys) is left
// as it is, so a second run copies nothing. Writes one line per table, then the audit's
// lines; answers the process exit code.
int RunStorageMigration(const std::string& from, const std::string& to, std::ostream& out,
                        std::ostream& err);

}  // namespace velmora::server
