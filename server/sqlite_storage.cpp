#include "server/sqlite_storage.hpp"

#include <sqlite3.h>

#include <stdexcept>
#include <string_view>

#include "server/journal_entries.hpp"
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
    // The wallet's ledger and the store's inventory. Balances that predate the ledger
    // enter it as opening balances (what the ledger lacks), so that every balance is the
    // sum of its rows; written so that running it again changes nothing.
    R"sql(
CREATE TABLE IF NOT EXISTS ledger (
  id INTEGER PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id),
  currency TEXT NOT NULL CHECK (currency IN ('coins', 'gems')), amount INTEGER NOT NULL,
  reason TEXT NOT NULL, operation_key TEXT NOT NULL, created_at INTEGER NOT NULL,
  UNIQUE (account_id, currency, operation_key));
CREATE TABLE IF NOT EXISTS inventory (
  account_id TEXT NOT NULL REFERENCES accounts(id), item_id TEXT NOT NULL, kind TEXT NOT NULL,
  receipt_id TEXT NOT NULL, operation_key TEXT NOT NULL, currency TEXT NOT NULL,
  price INTEGER NOT NULL, acquired_at INTEGER NOT NULL, PRIMARY KEY (account_id, item_id));
CREATE TRIGGER IF NOT EXISTS wallet_never_negative BEFORE UPDATE OF coins, gems ON accounts
  WHEN NEW.coins < 0 OR NEW.gems < 0 BEGIN SELECT RAISE(ABORT, 'wallet below zero'); END;
INSERT OR IGNORE INTO ledger (account_id, currency, amount, reason, operation_key, created_at)
  SELECT id, 'coins', coins - (SELECT COALESCE(SUM(amount), 0) FROM ledger
    WHERE account_id = accounts.id AND currency = 'coins'), 'opening_balance', 'opening_balance',
    created_at FROM accounts WHERE coins <> (SELECT COALESCE(SUM(amount), 0) FROM ledger
    WHERE account_id = accounts.id AND currency = 'coins');
INSERT OR IGNORE INTO ledger (account_id, currency, amount, reason, operation_key, created_at)
  SELECT id, 'gems', gems - (SELECT COALESCE(SUM(amount), 0) FROM ledger
    WHERE account_id = accounts.id AND currency = 'gems'), 'opening_balance', 'opening_balance',
    created_at FROM accounts WHERE gems <> (SELECT COALESCE(SUM(amount), 0) FROM ledger
    WHERE account_id = accounts.id AND currency = 'gems');
)sql",
    // Friendships keep one row per side; notifications are listed newest first by `seq`.
    // Written to run again over its own tables, as a database stamped with an older version
    // may already hold them.
    R"sql(
CREATE TABLE IF NOT EXISTS friendships (
  user_id TEXT NOT NULL, other_id TEXT NOT NULL, state INTEGER NOT NULL, updated_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, other_id)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS friendships_blocks ON friendships(state) WHERE state = 3;
CREATE TABLE IF NOT EXISTS notifications (
  seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, user_id TEXT NOT NULL,
  code INTEGER NOT NULL, subject TEXT NOT NULL, content TEXT NOT NULL, sender_id TEXT NOT NULL,
  created_at INTEGER NOT NULL, persistent INTEGER NOT NULL, delivered INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS notifications_user ON notifications(user_id, seq);
)sql",
    // Progression: counters, the claim of every reward, and the matches already counted;
    // written so that running it again changes nothing.
    R"sql(
CREATE TABLE IF NOT EXISTS progress_counters (
  account_id TEXT NOT NULL, key TEXT NOT NULL, value INTEGER NOT NULL,
  PRIMARY KEY (account_id, key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS reward_claims (
  account_id TEXT NOT NULL, claim_key TEXT NOT NULL, created_at INTEGER NOT NULL,
  PRIMARY KEY (account_id, claim_key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS counted_matches (
  match_id TEXT NOT NULL, account_id TEXT NOT NULL, PRIMARY KEY (match_id, account_id))
  WITHOUT ROWID;
)sql",
    // Tournaments: each one whole as its stored form, and the matches of their games.
    R"sql(
CREATE TABLE IF NOT EXISTS tournaments (
  seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, status TEXT NOT NULL,
  state TEXT NOT NULL, updated_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS tournaments_status ON tournaments(status, seq);
CREATE TABLE IF NOT EXISTS tournament_matches (
  match_id TEXT PRIMARY KEY, tournament_id TEXT NOT NULL) WITHOUT ROWID;
)sql",
    // Fair play: the rewarded private-room matches of every pair of accounts per day, and
    // the operators' chat mutes.
    R"sql(
CREATE TABLE IF NOT EXISTS pair_matches (
  first_id TEXT NOT NULL, second_id TEXT NOT NULL, day INTEGER NOT NULL, match_id TEXT NOT NULL,
  PRIMARY KEY (first_id, second_id, day, match_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS chat_mutes (
  account_id TEXT PRIMARY KEY, until INTEGER NOT NULL, created_at INTEGER NOT NULL) WITHOUT ROWID;
)sql",
    // The journal of the running matches: their changes since their last stored state, in
    // the order written (seq), appended at the end of the table.
    R"sql(
CREATE TABLE IF NOT EXISTS match_journal (
  seq INTEGER PRIMARY KEY, match_id TEXT NOT NULL, entry TEXT NOT NULL,
  first_move INTEGER NOT NULL, moves TEXT NOT NULL);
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
    // A large page cache and rare checkpoints keep the match writes cheap. The checkpoint
    // is asked for between transactions (CheckpointLog) and runs beside them on a connection
    // of its own, never inside or before a commit.
    Exec("PRAGMA cache_size=-65536");
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<SqliteStorage*>(self)->logPages_ = pages;
            return SQLITE_OK;
        },
        this);
    Exec("PRAGMA foreign_keys=ON");
    sqlite3_create_function(db_, "velmora_sha256_hex", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                            nullptr, Sha256HexFunction, nullptr, nullptr);
    Migrate();
    checkpointer_ = std::make_unique<LogCheckpointer>(file);
}

void SqliteStorage::CheckpointLog() {
    constexpr int kCheckpointPages = 1000;
    if (logPages_ < kCheckpointPages) return;
    logPages_ = 0;
    checkpointer_->Request();
}

SqliteStorage::~SqliteStorage() {
    checkpointer_.reset();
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

std::optional<Account> SqliteStorage::FindAccountByUsername(const std::string& username) {
    static const std::string sql =
        std::string("SELECT ") + kAccountColumns + " FROM accounts a WHERE a.username = ?1";
    return FindAccountWhere(sql.c_str(), username);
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

LedgerPosting SqliteStorage::PostLedgerEntry(const LedgerEntry& e) {
    auto& posted = Prepare(
        "SELECT 1 FROM ledger WHERE account_id = ?1 AND currency = ?2 AND operation_key = ?3");
    posted.Bind(1, e.AccountId).Bind(2, e.Currency).Bind(3, e.OperationKey);
    const bool duplicate = posted.Step();
    posted.Reset();
    if (duplicate) return LedgerPosting::Duplicate;
    const bool gems = e.Currency == "gems";
    auto& balance = Prepare(gems ? "SELECT gems FROM accounts WHERE id = ?1"
                                 : "SELECT coins FROM accounts WHERE id = ?1");
    balance.Bind(1, e.AccountId);
    const std::int64_t held = balance.Step() ? balance.Int(0) : 0;
    balance.Reset();
    // Checked here, not in SQL: SQLite turns an integer sum past 64 bits into a float.
    if (e.Amount < 0 && held + e.Amount < 0) return LedgerPosting::Insufficient;
    if (e.Amount > 0 && e.Amount > kLargestBalance - held) return LedgerPosting::AboveLargest;
    Prepare(gems ? "UPDATE accounts SET gems = gems + ?2 WHERE id = ?1"
                 : "UPDATE accounts SET coins = coins + ?2 WHERE id = ?1")
        .Bind(1, e.AccountId)
        .Bind(2, e.Amount)
        .Run();
    if (sqlite3_changes(db_) != 1) return LedgerPosting::Insufficient;
    Prepare(
        "INSERT INTO ledger (account_id, currency, amount, reason, operation_key, created_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(1, e.AccountId)
        .Bind(2, e.Currency)
        .Bind(3, e.Amount)
        .Bind(4, e.Reason)
        .Bind(5, e.OperationKey)
        .Bind(6, e.CreatedAt)
        .Run();
    return LedgerPosting::Posted;
}

std::vector<OwnedItem> SqliteStorage::OwnedItems(const std::string& userId) {
    auto& statement = Prepare(
        "SELECT item_id, kind, receipt_id, operation_key, currency, price FROM inventory"
        " WHERE account_id = ?1 ORDER BY acquired_at, rowid");
    statement.Bind(1, userId);
    std::vector<OwnedItem> items;
    while (statement.Step()) {
        items.push_back(OwnedItem{statement.Text(0), statement.Text(1), statement.Text(2),
                                  statement.Text(3), statement.Text(4), statement.Int(5)});
    }
    statement.Reset();
    return items;
}

bool SqliteStorage::InsertOwnedItem(const std::string& userId, const OwnedItem& item,
                                    std::int64_t now) {
    Prepare(
        "INSERT OR IGNORE INTO inventory (account_id, item_id, kind, receipt_id, operation_key,"
        " currency, price, acquired_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
        .Bind(1, userId)
        .Bind(2, item.ItemId)
        .Bind(3, item.Kind)
        .Bind(4, item.ReceiptId)
        .Bind(5, item.OperationKey)
        .Bind(6, item.Currency)
        .Bind(7, item.Price)
        .Bind(8, now)
        .Run();
    return sqlite3_changes(db_) > 0;
}

void SqliteStorage::UpdateEquipped(const std::string& userId, const EquippedItems& e) {
    Prepare(
        "UPDATE accounts SET eq_frame = ?2, eq_card = ?3, eq_pawn = ?4, eq_board = ?5,"
        " eq_win_effect = ?6 WHERE id = ?1")
        .Bind(1, userId)
        .Bind(2, e.Frame)
        .Bind(3, e.Card)
        .Bind(4, e.Pawn)
        .Bind(5, e.Board)
        .Bind(6, e.WinEffect)
        .Run();
}

namespace {

// A ledger sum that says so when it leaves 64 bits instead of wrapping.
struct LedgerSum {
    std::int64_t Value = 0;
    bool Overflowed = false;
    void Add(std::int64_t amount) {
        Overflowed = Overflowed || __builtin_add_overflow(Value, amount, &Value);
    }
};

}  // namespace

void SqliteStorage::AuditBalances(std::vector<LedgerProblem>& problems) {
    // The sums are taken here rather than by SQL's SUM, which fails the whole query at the
    // first overflow and so could not name the account.
    auto& balances = Prepare(
        "SELECT id, coins, gems, typeof(coins) = 'integer', typeof(gems) = 'integer'"
        " FROM accounts ORDER BY id");
    auto& rows = Prepare("SELECT currency = 'gems', amount FROM ledger WHERE account_id = ?1");
    while (balances.Step()) {
        const std::string id = balances.Text(0);
        LedgerSum sums[2];
        rows.Bind(1, id);
        while (rows.Step()) sums[rows.Int(0)].Add(rows.Int(1));
        rows.Reset();
        const char* names[] = {"coins", "gems"};
        for (int c = 0; c < 2; ++c) {
            const std::string name = names[c];
            const std::int64_t balance = balances.Int(1 + c);
            if (balances.Int(3 + c) == 0) {
                problems.push_back({id, name + " balance is not stored as an integer"});
            } else if (balance > kLargestBalance) {
                problems.push_back({id, name + " balance " + std::to_string(balance) +
                                            " is above the largest balance " +
                                            std::to_string(kLargestBalance)});
            }
            if (sums[c].Overflowed) {
                problems.push_back({id, name + " ledger sum overflows 64 bits"});
            } else if (balance != sums[c].Value) {
                problems.push_back({id, name + " balance " + std::to_string(balance) +
                                            " but ledger sum " + std::to_string(sums[c].Value)});
            }
        }
    }
    balances.Reset();
}

std::vector<LedgerProblem> SqliteStorage::AuditLedger() {
    std::vector<LedgerProblem> problems;
    AuditBalances(problems);
    auto& unpaid = Prepare(
        "SELECT i.account_id, i.item_id FROM inventory i WHERE i.price > 0 AND NOT EXISTS"
        " (SELECT 1 FROM ledger l WHERE l.account_id = i.account_id AND l.currency = i.currency"
        "  AND l.operation_key = i.operation_key AND l.amount = -i.price) ORDER BY 1, 2");
    while (unpaid.Step()) {
        problems.push_back({unpaid.Text(0), "owns " + unpaid.Text(1) + " without its payment"});
    }
    unpaid.Reset();
    auto& lost = Prepare(
        "SELECT l.account_id, l.operation_key FROM ledger l WHERE l.reason = 'purchase'"
        " AND NOT EXISTS (SELECT 1 FROM inventory i WHERE i.account_id = l.account_id"
        "  AND i.operation_key = l.operation_key) ORDER BY 1, 2");
    while (lost.Step()) {
        problems.push_back({lost.Text(0), "paid " + lost.Text(1) + " without owning the item"});
    }
    lost.Reset();
    // Every reward paid is one claim: its ledger rows carry the claim's key.
    auto& unclaimed = Prepare(
        "SELECT l.account_id, l.operation_key FROM ledger l WHERE l.reason IN"
        " ('daily_login', 'mission', 'season_reward', 'chest', 'achievement')"
        " AND NOT EXISTS (SELECT 1 FROM reward_claims c WHERE c.account_id = l.account_id"
        "  AND c.claim_key = l.operation_key) ORDER BY 1, 2");
    while (unclaimed.Step()) {
        problems.push_back(
            {unclaimed.Text(0), "paid the reward " + unclaimed.Text(1) + " without its claim"});
    }
    unclaimed.Reset();
    return problems;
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

std::vector<StoredReport> SqliteStorage::Reports() {
    auto& statement = Prepare(
        "SELECT id, reporter_id, target_user_id, match_id, category, details, created_at"
        " FROM reports ORDER BY created_at DESC, id DESC");
    std::vector<StoredReport> reports;
    while (statement.Step()) {
        StoredReport report;
        report.Id = statement.Int(0);
        report.Report = PlayerReport{statement.Text(1), statement.Text(2), statement.Text(3),
                                     statement.Text(4), statement.Text(5)};
        report.CreatedAt = statement.Int(6);
        reports.push_back(std::move(report));
    }
    statement.Reset();
    return reports;
}

int SqliteStorage::PairMatches(const std::string& firstId, const std::string& secondId,
                               std::int64_t day, const std::string& exceptMatchId) {
    auto& statement = Prepare(
        "SELECT COUNT(*) FROM pair_matches WHERE first_id = ?1 AND second_id = ?2 AND day = ?3"
        " AND match_id <> ?4");
    statement.Bind(1, firstId).Bind(2, secondId).Bind(3, day).Bind(4, exceptMatchId);
    statement.Step();
    const int count = static_cast<int>(statement.Int(0));
    statement.Reset();
    return count;
}

void SqliteStorage::AddPairMatch(const std::string& firstId, const std::string& secondId,
                                 std::int64_t day, const std::string& matchId) {
    Prepare(
        "INSERT OR IGNORE INTO pair_matches (first_id, second_id, day, match_id)"
        " VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, firstId)
        .Bind(2, secondId)
        .Bind(3, day)
        .Bind(4, matchId)
        .Run();
}

void SqliteStorage::SetChatMute(const std::string& userId, std::int64_t until, std::int64_t now) {
    Prepare(
        "INSERT INTO chat_mutes (account_id, until, created_at) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (account_id) DO UPDATE SET until = excluded.until,"
        " created_at = excluded.created_at")
        .Bind(1, userId)
        .Bind(2, until)
        .Bind(3, now)
        .Run();
}

std::vector<std::pair<std::string, std::int64_t>> SqliteStorage::ChatMutes(std::int64_t now) {
    auto& statement = Prepare("SELECT account_id, until FROM chat_mutes WHERE until > ?1");
    statement.Bind(1, now);
    std::vector<std::pair<std::string, std::int64_t>> mutes;
    while (statement.Step()) mutes.emplace_back(statement.Text(0), statement.Int(1));
    statement.Reset();
    return mutes;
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

std::optional<int> SqliteStorage::FriendState(const std::string& userId,
                                              const std::string& otherId) {
    auto& statement = Prepare("SELECT state FROM friendships WHERE user_id = ?1 AND other_id = ?2");
    statement.Bind(1, userId).Bind(2, otherId);
    std::optional<int> state;
    if (statement.Step()) state = static_cast<int>(statement.Int(0));
    statement.Reset();
    return state;
}

void SqliteStorage::SetFriendState(const std::string& userId, const std::string& otherId, int state,
                                   std::int64_t now) {
    Prepare(
        "INSERT INTO friendships (user_id, other_id, state, updated_at) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT (user_id, other_id) DO UPDATE SET state = excluded.state,"
        " updated_at = excluded.updated_at")
        .Bind(1, userId)
        .Bind(2, otherId)
        .Bind(3, std::int64_t{state})
        .Bind(4, now)
        .Run();
}

void SqliteStorage::DeleteFriendState(const std::string& userId, const std::string& otherId) {
    Prepare("DELETE FROM friendships WHERE user_id = ?1 AND other_id = ?2")
        .Bind(1, userId)
        .Bind(2, otherId)
        .Run();
}

std::vector<FriendEdge> SqliteStorage::FriendEdges(const std::string& userId) {
    auto& statement = Prepare(
        "SELECT f.other_id, a.username, a.display_name, f.state FROM friendships f"
        " JOIN accounts a ON a.id = f.other_id WHERE f.user_id = ?1"
        " ORDER BY f.updated_at, f.other_id");
    statement.Bind(1, userId);
    std::vector<FriendEdge> edges;
    while (statement.Step()) {
        edges.push_back(FriendEdge{statement.Text(0), statement.Text(1), statement.Text(2),
                                   static_cast<int>(statement.Int(3))});
    }
    statement.Reset();
    return edges;
}

std::vector<std::pair<std::string, std::string>> SqliteStorage::Blocks() {
    auto& statement = Prepare("SELECT user_id, other_id FROM friendships WHERE state = 3");
    std::vector<std::pair<std::string, std::string>> blocks;
    while (statement.Step()) blocks.emplace_back(statement.Text(0), statement.Text(1));
    statement.Reset();
    return blocks;
}

void SqliteStorage::InsertNotification(StoredNotification& n, bool delivered) {
    Prepare(
        "INSERT INTO notifications (id, user_id, code, subject, content, sender_id, created_at,"
        " persistent, delivered) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
        .Bind(1, n.Id)
        .Bind(2, n.UserId)
        .Bind(3, std::int64_t{n.Code})
        .Bind(4, n.Subject)
        .Bind(5, n.Content)
        .Bind(6, n.SenderId)
        .Bind(7, n.CreatedAt)
        .Bind(8, std::int64_t{n.Persistent})
        .Bind(9, std::int64_t{delivered})
        .Run();
    n.Seq = sqlite3_last_insert_rowid(db_);
}

namespace {
constexpr const char kNotificationColumns[] =
    "seq, id, user_id, code, subject, content, sender_id, created_at, persistent";
}

std::vector<StoredNotification> SqliteStorage::ReadNotifications(Statement& statement) {
    std::vector<StoredNotification> found;
    while (statement.Step()) {
        StoredNotification n;
        n.Seq = statement.Int(0);
        n.Id = statement.Text(1);
        n.UserId = statement.Text(2);
        n.Code = static_cast<int>(statement.Int(3));
        n.Subject = statement.Text(4);
        n.Content = statement.Text(5);
        n.SenderId = statement.Text(6);
        n.CreatedAt = statement.Int(7);
        n.Persistent = statement.Int(8) != 0;
        found.push_back(std::move(n));
    }
    statement.Reset();
    return found;
}

std::vector<StoredNotification> SqliteStorage::Notifications(const std::string& userId, int limit,
                                                             std::int64_t beforeSeq) {
    static const std::string sql = std::string("SELECT ") + kNotificationColumns +
                                   " FROM notifications WHERE user_id = ?1 AND persistent = 1"
                                   " AND seq < ?2 ORDER BY seq DESC LIMIT ?3";
    auto& statement = Prepare(sql.c_str());
    statement.Bind(1, userId).Bind(2, beforeSeq).Bind(3, std::int64_t{limit});
    return ReadNotifications(statement);
}

std::vector<StoredNotification> SqliteStorage::TakeUndelivered(const std::string& userId) {
    static const std::string sql = std::string("SELECT ") + kNotificationColumns +
                                   " FROM notifications WHERE user_id = ?1 AND delivered = 0"
                                   " ORDER BY seq";
    auto& statement = Prepare(sql.c_str());
    statement.Bind(1, userId);
    std::vector<StoredNotification> found = ReadNotifications(statement);
    if (found.empty()) return found;
    Prepare("UPDATE notifications SET delivered = 1 WHERE user_id = ?1 AND delivered = 0")
        .Bind(1, userId)
        .Run();
    Prepare("DELETE FROM notifications WHERE user_id = ?1 AND persistent = 0 AND delivered = 1")
        .Bind(1, userId)
        .Run();
    return found;
}

void SqliteStorage::MarkDelivered(const std::string& userId, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        Prepare("UPDATE notifications SET delivered = 1 WHERE user_id = ?1 AND id = ?2")
            .Bind(1, userId)
            .Bind(2, id)
            .Run();
    }
    Prepare("DELETE FROM notifications WHERE user_id = ?1 AND persistent = 0 AND delivered = 1")
        .Bind(1, userId)
        .Run();
}

void SqliteStorage::DeleteNotifications(const std::string& userId,
                                        const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        Prepare("DELETE FROM notifications WHERE user_id = ?1 AND id = ?2")
            .Bind(1, userId)
            .Bind(2, id)
            .Run();
    }
}

void SqliteStorage::DeleteNotificationsFrom(const std::string& userId, const std::string& senderId,
                                            int code) {
    Prepare("DELETE FROM notifications WHERE user_id = ?1 AND sender_id = ?2 AND code = ?3")
        .Bind(1, userId)
        .Bind(2, senderId)
        .Bind(3, std::int64_t{code})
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
namespace {

std::string MoveRun(const std::vector<std::string>& moves) {
    std::string run;
    for (const std::string& move : moves) {
        if (!run.empty()) run += '\n';
        run += move;
    }
    return run;
}

}  // namespace

void SqliteStorage::AppendMoves(const std::string& matchId, int firstSeq,
                                const std::vector<std::string>& moves) {
    if (!moves.empty()) AppendMoveRun(matchId, firstSeq, MoveRun(moves));
}

void SqliteStorage::AppendMoveRun(const std::string& matchId, int firstSeq,
                                  const std::string& run) {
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

void SqliteStorage::AppendMatchEntry(std::uint64_t seq, const std::string& matchId,
                                     const std::string& entry, int firstMove,
                                     const std::vector<std::string>& moves) {
    Prepare(
        "INSERT INTO match_journal (seq, match_id, entry, first_move, moves)"
        " VALUES (?1, ?2, ?3, ?4, ?5)")
        .Bind(1, static_cast<std::int64_t>(seq))
        .Bind(2, matchId)
        .Bind(3, entry)
        .Bind(4, std::int64_t{firstMove})
        .Bind(5, MoveRun(moves))
        .Run();
}

void SqliteStorage::DropMatchEntries(std::uint64_t belowSeq) {
    Prepare("DELETE FROM match_journal WHERE seq < ?1")
        .Bind(1, static_cast<std::int64_t>(belowSeq))
        .Run();
}

std::vector<StoredMatch> SqliteStorage::ActiveMatches() {
    auto& statement = Prepare("SELECT id, state FROM matches WHERE status = 'active'");
    std::vector<StoredMatch> matches;
    std::unordered_map<std::string, std::size_t> indexOf;
    while (statement.Step()) {
        indexOf.emplace(statement.Text(0), matches.size());
        matches.push_back(StoredMatch{statement.Text(0), statement.Text(1)});
    }
    statement.Reset();
    std::vector<std::vector<std::string>> entries(matches.size());
    std::vector<std::vector<std::pair<int, std::string>>> runs(matches.size());
    auto& journal =
        Prepare("SELECT match_id, entry, first_move, moves FROM match_journal ORDER BY seq");
    while (journal.Step()) {
        const auto it = indexOf.find(journal.Text(0));
        if (it == indexOf.end()) continue;
        entries[it->second].push_back(journal.Text(1));
        runs[it->second].emplace_back(static_cast<int>(journal.Int(2)), journal.Text(3));
    }
    journal.Reset();
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (entries[i].empty()) continue;
        std::vector<bool> applied;
        matches[i].State = ApplyJournalEntries(matches[i].State, entries[i], applied);
        for (std::size_t e = 0; e < applied.size(); ++e) {
            if (applied[e] && !runs[i][e].second.empty()) {
                matches[i].MoveRuns.push_back(std::move(runs[i][e]));
            }
        }
    }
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

std::optional<std::string> SqliteStorage::MatchStateText(const std::string& matchId) {
    auto& statement = Prepare("SELECT state FROM matches WHERE id = ?1");
    statement.Bind(1, matchId);
    std::optional<std::string> state;
    if (statement.Step()) state = statement.Text(0);
    statement.Reset();
    if (!state) return state;
    std::vector<std::string> entries;
    auto& journal = Prepare("SELECT entry FROM match_journal WHERE match_id = ?1 ORDER BY seq");
    journal.Bind(1, matchId);
    while (journal.Step()) entries.push_back(journal.Text(0));
    journal.Reset();
    if (!entries.empty()) {
        std::vector<bool> applied;
        state = ApplyJournalEntries(*state, entries, applied);
    }
    return state;
}

std::optional<std::string> SqliteStorage::MatchResultText(const std::string& matchId) {
    auto& statement = Prepare("SELECT result FROM matches WHERE id = ?1 AND result <> ''");
    statement.Bind(1, matchId);
    std::optional<std::string> result;
    if (statement.Step()) result = statement.Text(0);
    statement.Reset();
    return result;
}

bool SqliteStorage::MarkMissionClaimed(const std::string& userId, const std::string& day,
                                       const std::string& missionId) {
    Prepare(
        "UPDATE daily_missions SET claimed = 1"
        " WHERE user_id = ?1 AND day = ?2 AND id = ?3 AND claimed = 0")
        .Bind(1, userId)
        .Bind(2, day)
        .Bind(3, missionId)
        .Run();
    return sqlite3_changes(db_) > 0;
}

std::int64_t SqliteStorage::Counter(const std::string& userId, const std::string& key) {
    auto& statement =
        Prepare("SELECT value FROM progress_counters WHERE account_id = ?1 AND key = ?2");
    statement.Bind(1, userId).Bind(2, key);
    const std::int64_t value = statement.Step() ? statement.Int(0) : 0;
    statement.Reset();
    return value;
}

void SqliteStorage::AddToCounter(const std::string& userId, const std::string& key,
                                 std::int64_t amount) {
    Prepare(
        "INSERT INTO progress_counters (account_id, key, value) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (account_id, key) DO UPDATE SET value = value + excluded.value")
        .Bind(1, userId)
        .Bind(2, key)
        .Bind(3, amount)
        .Run();
}

void SqliteStorage::SetCounter(const std::string& userId, const std::string& key,
                               std::int64_t value) {
    Prepare(
        "INSERT INTO progress_counters (account_id, key, value) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (account_id, key) DO UPDATE SET value = excluded.value")
        .Bind(1, userId)
        .Bind(2, key)
        .Bind(3, value)
        .Run();
}

bool SqliteStorage::InsertClaim(const std::string& userId, const std::string& claimKey,
                                std::int64_t now) {
    Prepare(
        "INSERT OR IGNORE INTO reward_claims (account_id, claim_key, created_at)"
        " VALUES (?1, ?2, ?3)")
        .Bind(1, userId)
        .Bind(2, claimKey)
        .Bind(3, now)
        .Run();
    return sqlite3_changes(db_) > 0;
}

std::vector<std::string> SqliteStorage::ClaimKeys(const std::string& userId,
                                                  const std::string& prefix) {
    auto& statement = Prepare(
        "SELECT claim_key FROM reward_claims WHERE account_id = ?1"
        " AND substr(claim_key, 1, length(?2)) = ?2 ORDER BY claim_key");
    statement.Bind(1, userId).Bind(2, prefix);
    std::vector<std::string> keys;
    while (statement.Step()) keys.push_back(statement.Text(0));
    statement.Reset();
    return keys;
}

bool SqliteStorage::MarkMatchCounted(const std::string& matchId, const std::string& userId) {
    Prepare("INSERT OR IGNORE INTO counted_matches (match_id, account_id) VALUES (?1, ?2)")
        .Bind(1, matchId)
        .Bind(2, userId)
        .Run();
    return sqlite3_changes(db_) > 0;
}

void SqliteStorage::SaveTournament(const std::string& id, const std::string& status,
                                   const std::string& state, std::int64_t now) {
    Prepare(
        "INSERT INTO tournaments (id, status, state, updated_at) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT(id) DO UPDATE SET status = excluded.status, state = excluded.state,"
        " updated_at = excluded.updated_at")
        .Bind(1, id)
        .Bind(2, status)
        .Bind(3, state)
        .Bind(4, now)
        .Run();
}

std::optional<std::string> SqliteStorage::TournamentState(const std::string& id) {
    auto& statement = Prepare("SELECT state FROM tournaments WHERE id = ?1");
    statement.Bind(1, id);
    std::optional<std::string> state;
    if (statement.Step()) state = statement.Text(0);
    statement.Reset();
    return state;
}

std::optional<std::string> SqliteStorage::TournamentInRegistration() {
    auto& statement = Prepare(
        "SELECT state FROM tournaments WHERE status = 'registration' ORDER BY seq DESC LIMIT 1");
    std::optional<std::string> state;
    if (statement.Step()) state = statement.Text(0);
    statement.Reset();
    return state;
}

std::vector<std::string> SqliteStorage::CurrentTournaments() {
    auto& statement = Prepare(
        "SELECT state FROM tournaments WHERE status != 'completed' OR seq = (SELECT MAX(seq)"
        " FROM tournaments WHERE status = 'completed') ORDER BY seq");
    std::vector<std::string> states;
    while (statement.Step()) states.push_back(statement.Text(0));
    statement.Reset();
    return states;
}

void SqliteStorage::LinkTournamentMatch(const std::string& matchId,
                                        const std::string& tournamentId) {
    Prepare("INSERT OR REPLACE INTO tournament_matches (match_id, tournament_id) VALUES (?1, ?2)")
        .Bind(1, matchId)
        .Bind(2, tournamentId)
        .Run();
}

std::optional<std::string> SqliteStorage::TournamentOfMatch(const std::string& matchId) {
    auto& statement = Prepare("SELECT tournament_id FROM tournament_matches WHERE match_id = ?1");
    statement.Bind(1, matchId);
    std::optional<std::string> id;
    if (statement.Step()) id = statement.Text(0);
    statement.Reset();
    return id;
}

void SqliteStorage::AddTournamentWin(const std::string& userId) {
    Prepare("UPDATE accounts SET tournament_wins = tournament_wins + 1 WHERE id = ?1")
        .Bind(1, userId)
        .Run();
}

}  // namespace velmora::server
