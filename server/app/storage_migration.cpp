/*
 * Copies a SQLite data folder's database into PostgreSQL, table by table, and then audits the
 * ledger of the copy. A fixed list of tables and columns drives the work: StatementsFor turns an
 * entry into its SELECT, its INSERT and, for a generated key, the statement that moves the
 * sequence. RunStorageMigration checks the arguments and the source's schema before it connects to
 * the target. The inserts share one PostgreSQL transaction, so a failure part way leaves none of
 * the rows behind.
 */
#include "server/app/storage_migration.hpp"

#include <filesystem>
#include <string_view>
#include <vector>

#include "server/config/server_config.hpp"
#include "server/economy/ledger_audit.hpp"
#include "server/storage/postgres_storage.hpp"
#include "server/storage/sqlite_database.hpp"
#include "server/storage/sqlite_migrations.hpp"

namespace velmora::server {
namespace {

// Every table of the schema, in an order that puts the accounts before the rows that point
// to them. `source` names what the SQLite side reads for the first of `columns` when it
// differs (the row order that PostgreSQL keeps as `seq`). Generated keys are copied as they
// are, and their sequences moved past them afterwards.
struct CopiedTable {
    const char* Name;
    std::vector<std::string_view> Columns;
    const char* FirstSource = nullptr;
    const char* Generated = nullptr;  // the generated key column, if any
};

// Tables are copied in the order of this list, and only what is listed is copied, so a schema
// change has to be followed here. The list is built on the first call and lives until the program
// ends, which keeps the returned reference valid.
const std::vector<CopiedTable>& CopiedTables() {
    static const std::vector<CopiedTable> tables = {
        {"accounts",
         {"id",
          "username",
          "display_name",
          "avatar_url",
          "country",
          "flag",
          "level",
          "xp",
          "rating",
          "matches",
          "wins",
          "losses",
          "win_streak",
          "best_win_streak",
          "tournament_wins",
          "captures",
          "finished_pawns",
          "coins",
          "gems",
          "eq_frame",
          "eq_card",
          "eq_pawn",
          "eq_board",
          "eq_win_effect",
          "created_at"}},
        {"devices", {"device_id", "user_id", "vars", "created_at"}},
        {"daily_missions",
         {"seq", "user_id", "day", "id", "type", "target", "progress", "reward_coins", "claimed"},
         "rowid",
         "seq"},
        {"reports",
         {"id", "reporter_id", "target_user_id", "match_id", "category", "details", "created_at"},
         nullptr,
         "id"},
        {"push_tokens", {"user_id", "token", "platform", "app_version", "locale", "updated_at"}},
        {"voice_tickets", {"ticket_hash", "user_id", "match_id", "scope", "expires_at", "used"}},
        {"matches", {"id", "status", "state", "result", "updated_at"}},
        {"match_moves", {"match_id", "seq", "move"}},
        {"refresh_tokens", {"id", "chain", "user_id", "expires_at", "state"}},
        {"ledger",
         {"id", "account_id", "currency", "amount", "reason", "operation_key", "created_at"},
         nullptr,
         "id"},
        {"inventory",
         {"seq", "account_id", "item_id", "kind", "receipt_id", "operation_key", "currency",
          "price", "acquired_at"},
         "rowid",
         "seq"},
        {"friendships", {"user_id", "other_id", "state", "updated_at"}},
        {"notifications",
         {"seq", "id", "user_id", "code", "subject", "content", "sender_id", "created_at",
          "persistent", "delivered"},
         nullptr,
         "seq"},
        {"progress_counters", {"account_id", "key", "value"}},
        {"reward_claims", {"account_id", "claim_key", "created_at"}},
        {"counted_matches", {"match_id", "account_id"}},
        {"tournaments", {"seq", "id", "status", "state", "updated_at"}, nullptr, "seq"},
        {"tournament_matches", {"match_id", "tournament_id"}},
        {"pair_matches", {"first_id", "second_id", "day", "match_id"}},
        {"chat_mutes", {"account_id", "until", "created_at"}},
        {"match_journal", {"seq", "match_id", "entry", "first_move", "moves"}},
        {"played_matches", {"user_id", "ended_at", "match_id"}},
    };
    return tables;
}

// The statements of one table's copy, built from the constant names above (never from
// input); every value travels as a parameter.
struct CopyStatements {
    std::string Select, Insert, MoveSequence;
};

// Builds the lists in one pass, so column, parameter and selected value keep the same position.
// For daily_missions the SELECT starts with rowid while the INSERT names seq, and its nine columns
// take $1 to $9.
CopyStatements StatementsFor(const CopiedTable& table) {
    CopyStatements s;
    std::string columns, parameters;
    for (std::size_t i = 0; i < table.Columns.size(); ++i) {
        if (i > 0) {
            columns += ", ";
            parameters += ", ";
            s.Select += ", ";
        }
        columns += table.Columns[i];
        parameters += '$';
        parameters += std::to_string(i + 1);
        s.Select += i == 0 && table.FirstSource ? table.FirstSource : std::string(table.Columns[i]);
    }
    s.Select = "SELECT " + s.Select + " FROM " + table.Name;
    // PostgreSQL refuses explicit values for a key that is GENERATED ALWAYS unless the INSERT has
    // OVERRIDING SYSTEM VALUE. ON CONFLICT DO NOTHING keeps a row the target already has, so
    // repeating the copy adds no second one under the same key.
    s.Insert = std::string("INSERT INTO ") + table.Name + " (" + columns + ")" +
               (table.Generated ? " OVERRIDING SYSTEM VALUE" : "") + " VALUES (" + parameters +
               ") ON CONFLICT DO NOTHING";
    if (table.Generated) {
        // With `false` as its last argument, setval makes the next generated key exactly the given
        // value: a highest key of 41 leads to 42, and an empty table to 1.
        s.MoveSequence = std::string("SELECT setval(pg_get_serial_sequence('") + table.Name +
                         "', '" + table.Generated + "'), COALESCE(MAX(" + table.Generated +
                         "), 0) + 1, false) FROM " + table.Name;
    }
    return s;
}

// Tests for the scheme at the very start and puts what follows into `rest`: "sqlite:data" gives
// "data". A scheme with nothing after it is refused too.
bool Split(const std::string& location, std::string_view scheme, std::string& rest) {
    if (location.rfind(scheme, 0) != 0) return false;
    rest = location.substr(scheme.size());
    return !rest.empty();
}

}  // namespace

int RunStorageMigration(const std::string& from, const std::string& to, std::ostream& out,
                        std::ostream& err) {
    std::string dataDir, url;
    if (!Split(from, "sqlite:", dataDir) || !Split(to, "postgres:", url)) {
        err << "migrate-storage copies --from sqlite:DIR --to postgres:URL\n";
        return 1;
    }
    // A default configuration with just the folder set yields the database path that the server's
    // own rule gives for that folder.
    ServerConfig source;
    source.DataDir = dataDir;
    const std::filesystem::path file = source.DatabasePath();
    if (!std::filesystem::exists(file)) {
        err << "no database at " << file.string() << "\n";
        return 1;
    }
    SqliteDatabase sqlite(file, SqliteAccess::ReadOnly);
    // The column list fits one schema only, so an older or a newer source is turned away before
    // anything is read from it.
    if (sqlite.SchemaVersion() != LatestSqliteSchema()) {
        err << file.string() << " has schema version " << sqlite.SchemaVersion()
            << ", not this server's " << LatestSqliteSchema()
            << "; start this server on it once first\n";
        return 1;
    }
    PostgresStorage target(url);
    PostgresConnection& postgres = target.Connection();
    std::vector<CopyStatements> statements;
    for (const CopiedTable& table : CopiedTables()) statements.push_back(StatementsFor(table));
    // The transaction on the read side makes all tables come from one state of the source, even if
    // another process writes to it meanwhile. Without it, a later table could hold rows that point
    // to accounts missing from the earlier copy.
    sqlite.Exec("BEGIN");
    postgres.Exec("BEGIN");
    try {
        for (std::size_t t = 0; t < statements.size(); ++t) {
            // `statements` was filled from the same list in the same order, so one index serves
            // both.
            const CopiedTable& table = CopiedTables()[t];
            int read = 0, copied = 0;
            auto rows = sqlite.Query(statements[t].Select.c_str());
            std::vector<std::string> values(table.Columns.size());
            while (rows.Next()) {
                for (std::size_t c = 0; c < values.size(); ++c) {
                    // Values are carried as text whatever the column's type, and the target
                    // converts them on insert.
                    values[c] = rows.Text(static_cast<int>(c));
                }
                ++read;
                // A row skipped because of a conflict adds to `read` but not to `copied`: 10 read
                // and 7 copied means 3 were already there.
                copied += postgres.QueryValues(statements[t].Insert.c_str(), values).Changed();
            }
            // Follows the table's rows, since the new position is computed from the highest key
            // now in the target.
            if (!statements[t].MoveSequence.empty()) {
                postgres.Exec(statements[t].MoveSequence.c_str());
            }
            out << table.Name << ": " << read << " row(s), " << copied << " copied\n";
        }
        postgres.Exec("COMMIT");
    } catch (...) {
        // Undoes the inserts of all tables, then passes the error on to the caller.
        postgres.Exec("ROLLBACK");
        throw;
    }
    sqlite.Exec("COMMIT");
    ServerConfig audited;
    audited.StorageBackendName = "postgres";
    audited.PostgresUrl = url;
    // The audit reads the target after the commit, and its result becomes the exit code. A failing
    // audit therefore reports a problem but does not take the copy back.
    return RunLedgerAudit(audited, out);
}

}  // namespace velmora::server
