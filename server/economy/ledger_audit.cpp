/*
 * Audits the wallet ledger of the configured database and prints what it finds. RunLedgerAudit
 * picks the backend; the matching helper opens the database, refuses one whose schema is not this
 * server's, and runs AuditLedger inside a single read transaction. A helper answers nullopt when
 * no audit took place and an empty list when the audit found nothing, and the exit code depends on
 * keeping the two apart.
 */
#include "server/economy/ledger_audit.hpp"

#include <filesystem>
#include <optional>
#include <vector>

#include "server/storage/postgres_connection.hpp"
#include "server/storage/postgres_migrations.hpp"
#include "server/storage/sql_ledger.hpp"
#include "server/storage/sqlite_database.hpp"
#include "server/storage/sqlite_migrations.hpp"

namespace velmora::server {
namespace {

// The audit reads the database as it is: one of another schema is refused, never migrated.
bool RefusedSchema(int version, int latest, const std::string& where, std::ostream& out) {
    // Only an exact match goes on. With a latest version of 5, a database at 4 is called older and
    // the advice is to start this server on it; one at 6 is called newer and is left to the server
    // that wrote it.
    if (version == latest) return false;
    out << "audit: " << where << " has schema version " << version << ", "
        << (version < latest ? "older" : "newer") << " than this server's " << latest << "; "
        << (version < latest ? "start this server on it once to bring it up to date"
                             : "audit it with the server that wrote it")
        << " (the audit never changes a database)\n";
    return true;
}

// One read transaction: every query sees the same committed state, and a running server's
// writes go on beside it.
std::optional<std::vector<LedgerProblem>> SqliteProblems(const std::filesystem::path& file,
                                                         std::ostream& out) {
    // Tested before opening, so a wrong data folder gives a plain message.
    if (!std::filesystem::exists(file)) {
        out << "audit: no database at " << file.string() << "\n";
        return std::nullopt;
    }
    SqliteDatabase db(file, SqliteAccess::ReadOnly);
    // Has to come before the audit, whose queries are written for the latest schema.
    if (RefusedSchema(db.SchemaVersion(), LatestSqliteSchema(), file.string(), out)) {
        return std::nullopt;
    }
    db.Exec("BEGIN");
    std::vector<LedgerProblem> problems = SqliteLedger(db).AuditLedger();
    db.Exec("COMMIT");
    return problems;
}

// A read-only snapshot transaction, for the same reason.
std::optional<std::vector<LedgerProblem>> PostgresProblems(const StorageLocation& location,
                                                           std::ostream& out) {
    PostgresConnection db(location.PostgresUrl);
    if (RefusedSchema(PostgresSchemaVersion(db), LatestPostgresSchema(), location.Describe(),
                      out)) {
        return std::nullopt;
    }
    // PostgreSQL's default level gives each statement a fresh snapshot. With REPEATABLE READ, a
    // payment of 50 committed between two queries cannot make a balance of 500 look wrong against
    // a ledger of 550.
    db.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    std::vector<LedgerProblem> problems = PostgresLedger(db).AuditLedger();
    db.Exec("COMMIT");
    return problems;
}

}  // namespace

int RunLedgerAudit(const ServerConfig& config, std::ostream& out) {
    const StorageLocation location = config.StorageAt();
    const std::optional<std::vector<LedgerProblem>> problems =
        location.Backend == StorageBackend::Postgres ? PostgresProblems(location, out)
                                                     : SqliteProblems(location.SqliteFile, out);
    // The helper has already written the reason, so only the exit code is left to give.
    if (!problems) return 1;
    for (const LedgerProblem& problem : *problems) {
        out << "account " << problem.AccountId << ": " << problem.What << "\n";
    }
    if (problems->empty()) {
        out << "audit: every balance equals its ledger\n";
        return 0;
    }
    out << "audit: " << problems->size() << " problem(s)\n";
    return 1;
}

}  // namespace velmora::server
