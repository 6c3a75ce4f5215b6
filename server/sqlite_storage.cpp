#include "server/sqlite_storage.hpp"

#include <sqlite3.h>

#include <stdexcept>
#include <string_view>

#include "server/secure_random.hpp"

namespace velmora::server {
namespace {

// Each entry upgrades the schema by one version; applied in order, never edited.
constexpr const char* kMigrations[] = {
    R"sql(
CREATE TABLE accounts (
  id TEXT PRIMARY KEY, username TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL DEFAULT '',
  avatar_url TEXT NOT NULL DEFAULT '', country TEXT NOT NULL DEFAULT '', flag TEXT NOT NULL DEFAULT '',
  level INTEGER NOT NULL DEFAULT 1, xp INTEGER NOT NULL DEFAULT 0, rating INTEGER NOT NULL DEFAULT 1000,
  matches INTEGER NOT NULL DEFAULT 0, wins INTEGER NOT NULL DEFAULT 0, losses INTEGER NOT NULL DEFAULT 0,
  win_streak INTEGER NOT NULL DEFAULT 0, best_win_streak INTEGER NOT NULL DEFAULT 0,
  tournament_wins INTEGER NOT NULL DEFAULT 0, captures INTEGER NOT NULL DEFAULT 0,
  finished_pawns INTEGER NOT NULL DEFAULT 0, coins INTEGER NOT NULL DEFAULT 0, gems INTEGER NOT NULL DEFAULT 0,
  eq_frame TEXT NOT NULL DEFAULT '', eq_card TEXT NOT NULL DEFAULT '', eq_pawn TEXT NOT NULL DEFAULT '',
  eq_board TEXT NOT NULL DEFAULT '', eq_win_effect TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL);
CREATE INDEX accounts_rating ON accounts(rating);
CREATE TABLE devices (
  device_id TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES accounts(id), vars TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE daily_missions (
  user_id TEXT NOT NULL, day TEXT NOT NULL, id TEXT NOT NULL, type TEXT NOT NULL,
  target INTEGER NOT NULL, progress INTEGER NOT NULL DEFAULT 0, reward_coins INTEGER NOT NULL,
  claimed INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (user_id, day, id));
CREATE TABLE reports (
  id INTEGER PRIMARY KEY, reporter_id TEXT NOT NULL, target_user_id TEXT NOT NULL,
  match_id TEXT NOT NULL, category TEXT NOT NULL, details TEXT NOT NULL, created_at INTEGER NOT NULL,
  UNIQUE (reporter_id, target_user_id, match_id, category));
CREATE TABLE push_tokens (
  user_id TEXT NOT NULL, token TEXT NOT NULL, platform TEXT NOT NULL, app_version TEXT NOT NULL,
  locale TEXT NOT NULL, updated_at INTEGER NOT NULL, PRIMARY KEY (user_id, token));
CREATE TABLE voice_tickets (
  ticket_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, match_id TEXT NOT NULL, scope TEXT NOT NULL,
  expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE matches (
  id TEXT PRIMARY KEY, status TEXT NOT NULL, state TEXT NOT NULL, result TEXT NOT NULL DEFAULT '',
  updated_at INTEGER NOT NULL);
CREATE INDEX matches_status ON matches(status);
CREATE TABLE match_moves (
  match_id TEXT NOT NULL, seq INTEGER NOT NULL, move TEXT NOT NULL, PRIMARY KEY (match_id, seq))
  WITHOUT ROWID;
)sql",
    R"sql(
CREATE TABLE refresh_tokens (
  id TEXT PRIMARY KEY, chain TEXT NOT NULL, user_id TEXT NOT NULL, expires_at INTEGER NOT NULL,
  state TEXT NOT NULL DEFAULT 'live');
CREATE INDEX refresh_tokens_chain ON refresh_tokens(chain);
CREATE INDEX refresh_tokens_expiry ON refresh_tokens(expires_at);
)sql",
    // Device ids log their users in: only their SHA-256 is kept, as for voice tickets.
    R"sql(
UPDATE devices SET device_id = velmora_sha256_hex(device_id);
)sql",
};

// velmora_sha256_hex(text): the migration's view of Sha256Hex.
void Sha256HexFunction(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(values[0]));
    const std::string hash = Sha256Hex(std::string_view(text ? text : "", text ? size : 0));
    sqlite3_result_text(context, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
}

}  // namespace

class SqliteStorage::Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
            SQLITE_OK) {
            throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }

    Statement& Bind(int index, const std::string& value) {
        sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    // True while there is a row.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        const std::string message = sqlite3_errmsg(db_);
        Reset();
        throw std::runtime_error("sqlite step: " + message);
    }
    void Run() {
        Step();
        Reset();
    }
    std::string Text(int column) {
        const auto* text = sqlite3_column_text(stmt_, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }
    std::int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

SqliteStorage::SqliteStorage(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    // Match writes change one small row or index entry per page they touch: small pages
    // keep each write's log short. Takes effect when the file is created.
    Exec("PRAGMA page_size=1024");
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    // A large page cache and rarer checkpoints keep the per-tick match writes cheap.
    Exec("PRAGMA cache_size=-65536");
    Exec("PRAGMA wal_autocheckpoint=8000");
    Exec("PRAGMA foreign_keys=ON");
    sqlite3_create_function(db_, "velmora_sha256_hex", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                            nullptr, Sha256HexFunction, nullptr, nullptr);
    Migrate();
}

SqliteStorage::~SqliteStorage() {
    statements_.clear();
    sqlite3_close(db_);
}

void SqliteStorage::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + message);
    }
}

SqliteStorage::Statement& SqliteStorage::Prepare(const char* sql) {
    auto& slot = statements_[sql];
    if (!slot) slot = std::make_unique<Statement>(db_, sql);
    return *slot;
}

int SqliteStorage::SchemaVersion() {
    auto& statement = Prepare("PRAGMA user_version");
    statement.Step();
    const int version = static_cast<int>(statement.Int(0));
    statement.Reset();
    return version;
}

void SqliteStorage::Migrate() {
    const int latest = static_cast<int>(std::size(kMigrations));
    Exec("BEGIN IMMEDIATE");
    try {
        int version = SchemaVersion();
        if (version > latest) throw std::runtime_error("database is newer than this server");
        for (; version < latest; ++version) Exec(kMigrations[version]);
        Exec(("PRAGMA user_version=" + std::to_string(latest)).c_str());
        Exec("COMMIT");
    } catch (...) {
        Exec("ROLLBACK");
        throw;
    }
}

// The statements run around every job are prepared once, not parsed per call.
void SqliteStorage::Begin() {
    Prepare("BEGIN IMMEDIATE").Run();
}
void SqliteStorage::Commit() {
    Prepare("COMMIT").Run();
}
void SqliteStorage::Rollback() {
    Exec("ROLLBACK");
}
void SqliteStorage::Savepoint() {
    Prepare("SAVEPOINT job").Run();
}
void SqliteStorage::ReleaseSavepoint() {
    Prepare("RELEASE job").Run();
}
void SqliteStorage::RollbackToSavepoint() {
    Exec("ROLLBACK TO job");
}

namespace {
constexpr const char kAccountColumns[] =
    "a.id, a.username, a.display_name, a.avatar_url, a.country, a.flag, a.level, a.xp, a.rating, "
    "a.matches, a.wins, a.losses, a.win_streak, a.best_win_streak, a.tournament_wins, a.captures, "
    "a.finished_pawns, a.coins, a.gems, a.eq_frame, a.eq_card, a.eq_pawn, a.eq_board, "
    "a.eq_win_effect, a.created_at";
}

std::optional<Account> SqliteStorage::FindAccountWhere(const char* sql, const std::string& key) {
    auto& statement = Prepare(sql);
    statement.Bind(1, key);
    if (!statement.Step()) {
        statement.Reset();
        return std::nullopt;
    }
    Account a;
    int c = 0;
    a.Id = statement.Text(c++);
    a.Username = statement.Text(c++);
    a.DisplayName = statement.Text(c++);
    a.AvatarUrl = statement.Text(c++);
    a.Country = statement.Text(c++);
    a.Flag = statement.Text(c++);
    for (int* field : {&a.Level, &a.Xp, &a.Rating, &a.Matches, &a.Wins, &a.Losses, &a.WinStreak,
                       &a.BestWinStreak, &a.TournamentWins, &a.Captures, &a.FinishedPawns}) {
        *field = static_cast<int>(statement.Int(c++));
    }
    a.Coins = statement.Int(c++);
    a.Gems = statement.Int(c++);
    for (std::string* slot : {&a.Equipped.Frame, &a.Equipped.Card, &a.Equipped.Pawn,
                              &a.Equipped.Board, &a.Equipped.WinEffect}) {
        *slot = statement.Text(c++);
    }
    a.CreatedAt = statement.Int(c++);
    statement.Reset();
    return a;
}

std::optional<Account> SqliteStorage::FindAccount(const std::string& userId) {
    static const std::string sql =
        std::string("SELECT ") + kAccountColumns + " FROM accounts a WHERE a.id = ?1";
    return FindAccountWhere(sql.c_str(), userId);
}

std::optional<Account> SqliteStorage::FindAccountByDevice(const std::string& deviceId) {
    static const std::string sql = std::string("SELECT ") + kAccountColumns +
                                   " FROM devices d JOIN accounts a ON a.id = d.user_id"
                                   " WHERE d.device_id = ?1";
    return FindAccountWhere(sql.c_str(), Sha256Hex(deviceId));
}

bool SqliteStorage::UsernameTaken(const std::string& username) {
    auto& statement = Prepare("SELECT 1 FROM accounts WHERE username = ?1");
    statement.Bind(1, username);
    const bool taken = statement.Step();
    statement.Reset();
    return taken;
}

void SqliteStorage::CreateAccount(const Account& account, const std::string& deviceId,
                                  const std::string& deviceVars) {
    Prepare(
        "INSERT INTO accounts (id, username, rating, coins, gems, created_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(1, account.Id)
        .Bind(2, account.Username)
        .Bind(3, std::int64_t{account.Rating})
        .Bind(4, account.Coins)
        .Bind(5, account.Gems)
        .Bind(6, account.CreatedAt)
        .Run();
    Prepare("INSERT INTO devices (device_id, user_id, vars, created_at) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, Sha256Hex(deviceId))
        .Bind(2, account.Id)
        .Bind(3, deviceVars)
        .Bind(4, account.CreatedAt)
        .Run();
}

void SqliteStorage::UpdateProfile(const Account& account) {
    Prepare(
        "UPDATE accounts SET display_name = ?2, avatar_url = ?3, country = ?4, flag = ?5"
        " WHERE id = ?1")
        .Bind(1, account.Id)
        .Bind(2, account.DisplayName)
        .Bind(3, account.AvatarUrl)
        .Bind(4, account.Country)
        .Bind(5, account.Flag)
        .Run();
}

void SqliteStorage::UpdateStats(const Account& a) {
    auto& statement = Prepare(
        "UPDATE accounts SET level = ?2, xp = ?3, rating = ?4, matches = ?5, wins = ?6,"
        " losses = ?7, win_streak = ?8, best_win_streak = ?9, captures = ?10,"
        " finished_pawns = ?11 WHERE id = ?1");
    statement.Bind(1, a.Id);
    int index = 2;
    for (int value : {a.Level, a.Xp, a.Rating, a.Matches, a.Wins, a.Losses, a.WinStreak,
                      a.BestWinStreak, a.Captures, a.FinishedPawns}) {
        statement.Bind(index++, std::int64_t{value});
    }
    statement.Run();
}

std::int64_t SqliteStorage::GlobalRank(int rating) {
    auto& statement = Prepare("SELECT COUNT(*) FROM accounts WHERE rating > ?1");
    statement.Bind(1, std::int64_t{rating});
    statement.Step();
    const std::int64_t higher = statement.Int(0);
    statement.Reset();
    return higher + 1;
}

std::vector<DailyMission> SqliteStorage::Missions(const std::string& userId,
                                                  const std::string& day) {
    auto& statement = Prepare(
        "SELECT id, type, target, progress, reward_coins, claimed FROM daily_missions"
        " WHERE user_id = ?1 AND day = ?2 ORDER BY rowid");
    statement.Bind(1, userId).Bind(2, day);
    std::vector<DailyMission> missions;
    while (statement.Step()) {
        missions.push_back(DailyMission{statement.Text(0), statement.Text(1),
                                        static_cast<int>(statement.Int(2)),
                                        static_cast<int>(statement.Int(3)),
                                        static_cast<int>(statement.Int(4)), statement.Int(5) != 0});
    }
    statement.Reset();
    return missions;
}

void SqliteStorage::InsertMissions(const std::string& userId, const std::string& day,
                                   const std::vector<DailyMission>& missions) {
    for (const DailyMission& mission : missions) {
        Prepare(
            "INSERT OR IGNORE INTO daily_missions"
            " (user_id, day, id, type, target, progress, reward_coins, claimed)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
            .Bind(1, userId)
            .Bind(2, day)
            .Bind(3, mission.Id)
            .Bind(4, mission.Type)
            .Bind(5, std::int64_t{mission.Target})
            .Bind(6, std::int64_t{mission.Progress})
            .Bind(7, std::int64_t{mission.RewardCoins})
            .Bind(8, std::int64_t{mission.Claimed})
            .Run();
    }
}

void SqliteStorage::AddMissionProgress(const std::string& userId, const std::string& day,
                                       const std::string& type, int amount) {
    Prepare(
        "UPDATE daily_missions SET progress = MIN(target, progress + ?4)"
        " WHERE user_id = ?1 AND day = ?2 AND type = ?3")
        .Bind(1, userId)
        .Bind(2, day)
        .Bind(3, type)
        .Bind(4, std::int64_t{amount})
        .Run();
}

bool SqliteStorage::InsertReport(const PlayerReport& report, std::int64_t now) {
    Prepare(
        "INSERT OR IGNORE INTO reports"
        " (reporter_id, target_user_id, match_id, category, details, created_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(1, report.ReporterId)
        .Bind(2, report.TargetUserId)
        .Bind(3, report.MatchId)
        .Bind(4, report.Category)
        .Bind(5, report.Details)
        .Bind(6, now)
        .Run();
    return sqlite3_changes(db_) > 0;
}

void SqliteStorage::UpsertPushToken(const PushRegistration& r, std::int64_t now) {
    Prepare(
        "INSERT INTO push_tokens (user_id, token, platform, app_version, locale, updated_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (user_id, token) DO UPDATE SET"
        " platform = excluded.platform, app_version = excluded.app_version,"
        " locale = excluded.locale, updated_at = excluded.updated_at")
        .Bind(1, r.UserId)
        .Bind(2, r.Token)
        .Bind(3, r.Platform)
        .Bind(4, r.AppVersion)
        .Bind(5, r.Locale)
        .Bind(6, now)
        .Run();
}

void SqliteStorage::DeletePushToken(const std::string& userId, const std::string& token) {
    Prepare("DELETE FROM push_tokens WHERE user_id = ?1 AND token = ?2")
        .Bind(1, userId)
        .Bind(2, token)
        .Run();
}

int SqliteStorage::CountPushTokens(const std::string& userId) {
    auto& statement = Prepare("SELECT COUNT(*) FROM push_tokens WHERE user_id = ?1");
    statement.Bind(1, userId);
    statement.Step();
    const int count = static_cast<int>(statement.Int(0));
    statement.Reset();
    return count;
}

void SqliteStorage::InsertVoiceTicket(const VoiceTicket& t) {
    Prepare(
        "INSERT INTO voice_tickets (ticket_hash, user_id, match_id, scope, expires_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5)")
        .Bind(1, t.TicketHash)
        .Bind(2, t.UserId)
        .Bind(3, t.MatchId)
        .Bind(4, t.Scope)
        .Bind(5, t.ExpiresAt)
        .Run();
}

std::optional<VoiceTicket> SqliteStorage::SpendVoiceTicket(const std::string& ticketHash,
                                                           std::int64_t now) {
    auto& statement = Prepare(
        "UPDATE voice_tickets SET used = 1 WHERE ticket_hash = ?1 AND used = 0 AND expires_at > ?2"
        " RETURNING user_id, match_id, scope, expires_at");
    statement.Bind(1, ticketHash).Bind(2, now);
    std::optional<VoiceTicket> ticket;
    if (statement.Step()) {
        ticket = VoiceTicket{ticketHash, statement.Text(0), statement.Text(1), statement.Text(2),
                             statement.Int(3)};
    }
    statement.Reset();
    return ticket;
}

// An expired token is refused before storage is asked, so its row is no longer needed.
void SqliteStorage::InsertRefreshToken(const RefreshToken& token, std::int64_t now) {
    Prepare("DELETE FROM refresh_tokens WHERE expires_at <= ?1").Bind(1, now).Run();
    Prepare("INSERT INTO refresh_tokens (id, chain, user_id, expires_at) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, token.Id)
        .Bind(2, token.Chain)
        .Bind(3, token.UserId)
        .Bind(4, token.ExpiresAt)
        .Run();
}

RefreshSpend SqliteStorage::SpendRefreshToken(const std::string& tokenId, std::int64_t now) {
    Prepare(
        "UPDATE refresh_tokens SET state = 'spent'"
        " WHERE id = ?1 AND state = 'live' AND expires_at > ?2")
        .Bind(1, tokenId)
        .Bind(2, now)
        .Run();
    if (sqlite3_changes(db_) == 1) return RefreshSpend::Rotated;
    Prepare(
        "UPDATE refresh_tokens SET state = 'revoked'"
        " WHERE chain = (SELECT chain FROM refresh_tokens WHERE id = ?1 AND state = 'spent')")
        .Bind(1, tokenId)
        .Run();
    return sqlite3_changes(db_) > 0 ? RefreshSpend::Reused : RefreshSpend::Unknown;
}

void SqliteStorage::SaveMatchState(const std::string& matchId, const std::string& state,
                                   std::int64_t now) {
    Prepare(
        "INSERT INTO matches (id, status, state, updated_at) VALUES (?1, 'active', ?2, ?3)"
        " ON CONFLICT (id) DO UPDATE SET state = excluded.state,"
        " updated_at = excluded.updated_at WHERE matches.status = 'active'")
        .Bind(1, matchId)
        .Bind(2, state)
        .Bind(3, now)
        .Run();
}

// A run of moves is one row keyed by its first move's number, the moves separated by line
// feeds (a move is a JSON object, which never holds a raw line feed): one row per flush
// instead of one per move.
void SqliteStorage::AppendMoves(const std::string& matchId, int firstSeq,
                                const std::vector<std::string>& moves) {
    if (moves.empty()) return;
    std::string run;
    for (const std::string& move : moves) {
        if (!run.empty()) run += '\n';
        run += move;
    }
    Prepare("INSERT OR REPLACE INTO match_moves (match_id, seq, move) VALUES (?1, ?2, ?3)")
        .Bind(1, matchId)
        .Bind(2, std::int64_t{firstSeq})
        .Bind(3, run)
        .Run();
}

void SqliteStorage::FinishMatch(const std::string& matchId, const std::string& status,
                                const std::string& result, std::int64_t now) {
    Prepare(
        "INSERT INTO matches (id, status, state, result, updated_at)"
        " VALUES (?1, ?2, '', ?3, ?4) ON CONFLICT (id) DO UPDATE SET status = excluded.status,"
        " result = excluded.result, updated_at = excluded.updated_at")
        .Bind(1, matchId)
        .Bind(2, status)
        .Bind(3, result)
        .Bind(4, now)
        .Run();
}

std::vector<StoredMatch> SqliteStorage::ActiveMatches() {
    auto& statement = Prepare("SELECT id, state FROM matches WHERE status = 'active'");
    std::vector<StoredMatch> matches;
    while (statement.Step()) matches.push_back(StoredMatch{statement.Text(0), statement.Text(1)});
    statement.Reset();
    return matches;
}

std::vector<std::string> SqliteStorage::MatchMoves(const std::string& matchId) {
    auto& statement = Prepare("SELECT move FROM match_moves WHERE match_id = ?1 ORDER BY seq");
    statement.Bind(1, matchId);
    std::vector<std::string> moves;
    while (statement.Step()) {
        const std::string run = statement.Text(0);
        for (std::size_t start = 0; start <= run.size();) {
            const std::size_t end = std::min(run.find('\n', start), run.size());
            moves.push_back(run.substr(start, end - start));
            start = end + 1;
        }
    }
    statement.Reset();
    return moves;
}

std::optional<std::string> SqliteStorage::MatchStatus(const std::string& matchId) {
    auto& statement = Prepare("SELECT status FROM matches WHERE id = ?1");
    statement.Bind(1, matchId);
    std::optional<std::string> status;
    if (statement.Step()) status = statement.Text(0);
    statement.Reset();
    return status;
}

}  // namespace velmora::server
