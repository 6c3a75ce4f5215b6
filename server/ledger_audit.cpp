/*
 * Runs the ledger audit from the command line, printing the findings to `out` and returning the
 * exit code.
 */
#include "server/ledger_audit.hpp"

#include "server/server_config.hpp"
#include "server/sqlite_storage.hpp"

namespace velmora::server {

int RunLedgerAudit(const std::filesystem::path& dataDir, std::ostream& out) {
    ServerConfig config;
    config.DataDir = dataDir;
    // Tested before the storage is opened, so a wrong directory ends with a message and exit code
    // 1.
    if (!std::filesystem::exists(config.DatabasePath())) {
        out << "audit: no database at " << config.DatabasePath().string() << "\n";
        return 1;
    }
    SqliteStorage storage(config.DatabasePath());
    storage.Begin();
    // The problems are held in a vector, so printing happens after the transaction has ended.
    const std::vector<LedgerProblem> problems = storage.AuditLedger();
    storage.Commit();
    for (const LedgerProblem& problem : problems) {
        out << "account " << problem.AccountId << ": " << problem.What << "\n";
    }
    if (problems.empty()) {
        out << "audit: every balance equals its ledger\n";
        return 0;
    }
    out << "audit: " << problems.size() << " problem(s)\n";
    return 1;
}

}  // namespace velmora::server
