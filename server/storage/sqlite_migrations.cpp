#include "server/storage/sqlite_migrations.hpp"

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "server/common/secure_random.hpp"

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
    // Each player's ended matches, newest first: the history they page through. The matches
    // that ended before it was kept enter it from their stored results (their human seats,
    // at the time their row was last written).
    R"sql(
CREATE TABLE IF NOT EXISTS played_matches (
  user_id TEXT NOT NULL, ended_at INTEGER NOT NULL, match_id TEXT NOT NULL,
  PRIMARY KEY (user_id, ended_at, match_id)) WITHOUT ROWID;
INSERT OR IGNORE INTO played_matches (user_id, ended_at, match_id)
  SELECT json_extract(seat.value, '$.userId'), m.updated_at, m.id
  FROM matches m,
       json_each(CASE WHEN json_valid(m.result) THEN m.result ELSE '{}' END, '$.seats') seat
  WHERE m.status <> 'active' AND json_extract(seat.value, '$.bot') = 0
    AND coalesce(json_extract(seat.value, '$.userId'), '') <> '';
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

int LatestSqliteSchema() {
    return static_cast<int>(std::size(kMigrations));
}

void MigrateSqlite(SqliteDatabase& db) {
    sqlite3_create_function(db.Handle(), "velmora_sha256_hex", 1,
                            SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Sha256HexFunction, nullptr,
                            nullptr);
    const int latest = LatestSqliteSchema();
    db.Exec("BEGIN IMMEDIATE");
    try {
        int version = db.SchemaVersion();
        if (version > latest) throw std::runtime_error("database is newer than this server");
        for (; version < latest; ++version) db.Exec(kMigrations[version]);
        db.Exec(("PRAGMA user_version=" + std::to_string(latest)).c_str());
        db.Exec("COMMIT");
    } catch (...) {
        db.Exec("ROLLBACK");
        throw;
    }
}

}  // namespace velmora::server
