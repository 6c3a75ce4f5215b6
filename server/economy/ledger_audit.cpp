#include "server/economy/ledger_audit.hpp"

#include "server/config/server_config.hpp"
#include "server/storage/sqlite_database.hpp"
#include "server/storage/sqlite_ledger.hpp"
#include "server/storage/sqlite_migrations.hpp"

namespace velmora::server {
namespace {

// The audit reads the database as it is: one of another schema is refused, never migrated.
bool RefusedSchema(SqliteDatabase& db, const std::filesystem::path& file, std::ostream& out) {
    const int version = db.SchemaVersion(), latest = LatestSqliteSchema();
    if (version == latest) return false;
    out << "audit: " << file.string() << " has schema version " << version << ", "
        << (version < latest ? "older" : "newer") << " than this server's " << latest << "; "
        << (version < latest ? "start this server on it once to bring it up to date"
                             : "audit it with the server that wrote it")
        << " (the audit never changes a database)\n";
    return true;
}

}  // namespace

int RunLedgerAudit(const std::filesystem::path& dataDir, std::ostream& out) {
    ServerConfig config;
    config.DataDir = dataDir;
    if (!std::filesystem::exists(config.DatabasePath())) {
        out << "audit: no database at " << config.DatabasePath().string() << "\n";
        return 1;
    }
    SqliteDatabase db(config.DatabasePath(), SqliteAccess::ReadOnly);
    if (RefusedSchema(db, config.DatabasePath(), out)) return 1;
    // One read transaction: every query sees the same committed state, and a running
    // server's writes go on beside it.
    db.Exec("BEGIN");
    const std::vector<LedgerProblem> problems = SqliteLedger(db).AuditLedger();
    db.Exec("COMMIT");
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
