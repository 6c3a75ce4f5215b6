#include "server/storage/postgres_migrations.hpp"

#include <iterator>

namespace velmora::server {
namespace {

// Each entry upgrades the schema by one version; applied in order, never edited. The first
// holds the tables the SQLite list built over nine versions, with the same keys; the database
// itself keeps every balance from 0 to the largest balance (kLargestBalance).
constexpr const char* kMigrations[] = {
    R"sql(
CREATE TABLE accounts (
  id TEXT PRIMARY KEY, username TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL DEFAULT '',
  avatar_url TEXT NOT NULL DEFAULT '', country TEXT NOT NULL DEFAULT '', flag TEXT NOT NULL DEFAULT '',
  level BIGINT NOT NULL DEFAULT 1, xp BIGINT NOT NULL DEFAULT 0, rating BIGINT NOT NULL DEFAULT 1000,
  matches BIGINT NOT NULL DEFAULT 0, wins BIGINT NOT NULL DEFAULT 0, losses BIGINT NOT NULL DEFAULT 0,
  win_streak BIGINT NOT NULL DEFAULT 0, best_win_streak BIGINT NOT NULL DEFAULT 0,
  tournament_wins BIGINT NOT NULL DEFAULT 0, captures BIGINT NOT NULL DEFAULT 0,
  finished_pawns BIGINT NOT NULL DEFAULT 0,
  coins BIGINT NOT NULL DEFAULT 0 CONSTRAINT wallet_coins_in_range
    CHECK (coins >= 0 AND coins <= 1000000000000),
  gems BIGINT NOT NULL DEFAULT 0 CONSTRAINT wallet_gems_in_range
    CHECK (gems >= 0 AND gems <= 1000000000000),
  eq_frame TEXT NOT NULL DEFAULT '', eq_card TEXT NOT NULL DEFAULT '', eq_pawn TEXT NOT NULL DEFAULT '',
  eq_board TEXT NOT NULL DEFAULT '', eq_win_effect TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL);
CREATE INDEX accounts_rating ON accounts(rating);
CREATE TABLE devices (
  device_id TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES accounts(id), vars TEXT NOT NULL,
  created_at BIGINT NOT NULL);
CREATE TABLE daily_missions (
  seq BIGINT GENERATED ALWAYS AS IDENTITY, user_id TEXT NOT NULL, day TEXT NOT NULL,
  id TEXT NOT NULL, type TEXT NOT NULL, target BIGINT NOT NULL, progress BIGINT NOT NULL DEFAULT 0,
  reward_coins BIGINT NOT NULL, claimed BIGINT NOT NULL DEFAULT 0, PRIMARY KEY (user_id, day, id));
CREATE TABLE reports (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, reporter_id TEXT NOT NULL,
  target_user_id TEXT NOT NULL, match_id TEXT NOT NULL, category TEXT NOT NULL,
  details TEXT NOT NULL, created_at BIGINT NOT NULL,
  UNIQUE (reporter_id, target_user_id, match_id, category));
CREATE TABLE push_tokens (
  user_id TEXT NOT NULL, token TEXT NOT NULL, platform TEXT NOT NULL, app_version TEXT NOT NULL,
  locale TEXT NOT NULL, updated_at BIGINT NOT NULL, PRIMARY KEY (user_id, token));
CREATE TABLE voice_tickets (
  ticket_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, match_id TEXT NOT NULL, scope TEXT NOT NULL,
  expires_at BIGINT NOT NULL, used BIGINT NOT NULL DEFAULT 0);
CREATE TABLE matches (
  id TEXT PRIMARY KEY, status TEXT NOT NULL, state TEXT NOT NULL, result TEXT NOT NULL DEFAULT '',
  updated_at BIGINT NOT NULL);
CREATE INDEX matches_status ON matches(status);
CREATE TABLE match_moves (
  match_id TEXT NOT NULL, seq BIGINT NOT NULL, move TEXT NOT NULL, PRIMARY KEY (match_id, seq));
CREATE TABLE refresh_tokens (
  id TEXT PRIMARY KEY, chain TEXT NOT NULL, user_id TEXT NOT NULL, expires_at BIGINT NOT NULL,
  state TEXT NOT NULL DEFAULT 'live');
CREATE INDEX refresh_tokens_chain ON refresh_tokens(chain);
CREATE INDEX refresh_tokens_expiry ON refresh_tokens(expires_at);
CREATE TABLE ledger (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  currency TEXT NOT NULL CHECK (currency IN ('coins', 'gems')), amount BIGINT NOT NULL,
  reason TEXT NOT NULL, operation_key TEXT NOT NULL, created_at BIGINT NOT NULL,
  UNIQUE (account_id, currency, operation_key));
CREATE TABLE inventory (
  seq BIGINT GENERATED ALWAYS AS IDENTITY,
  account_id TEXT NOT NULL REFERENCES accounts(id), item_id TEXT NOT NULL, kind TEXT NOT NULL,
  receipt_id TEXT NOT NULL, operation_key TEXT NOT NULL, currency TEXT NOT NULL,
  price BIGINT NOT NULL, acquired_at BIGINT NOT NULL, PRIMARY KEY (account_id, item_id));
CREATE TABLE friendships (
  user_id TEXT NOT NULL, other_id TEXT NOT NULL, state BIGINT NOT NULL, updated_at BIGINT NOT NULL,
  PRIMARY KEY (user_id, other_id));
CREATE INDEX friendships_blocks ON friendships(state) WHERE state = 3;
CREATE TABLE notifications (
  seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, id TEXT NOT NULL UNIQUE,
  user_id TEXT NOT NULL, code BIGINT NOT NULL, subject TEXT NOT NULL, content TEXT NOT NULL,
  sender_id TEXT NOT NULL, created_at BIGINT NOT NULL, persistent BIGINT NOT NULL,
  delivered BIGINT NOT NULL);
CREATE INDEX notifications_user ON notifications(user_id, seq);
CREATE TABLE progress_counters (
  account_id TEXT NOT NULL, key TEXT NOT NULL, value BIGINT NOT NULL,
  PRIMARY KEY (account_id, key));
CREATE TABLE reward_claims (
  account_id TEXT NOT NULL, claim_key TEXT NOT NULL, created_at BIGINT NOT NULL,
  PRIMARY KEY (account_id, claim_key));
CREATE TABLE counted_matches (
  match_id TEXT NOT NULL, account_id TEXT NOT NULL, PRIMARY KEY (match_id, account_id));
CREATE TABLE tournaments (
  seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, id TEXT NOT NULL UNIQUE,
  status TEXT NOT NULL, state TEXT NOT NULL, updated_at BIGINT NOT NULL);
CREATE INDEX tournaments_status ON tournaments(status, seq);
CREATE TABLE tournament_matches (match_id TEXT PRIMARY KEY, tournament_id TEXT NOT NULL);
CREATE TABLE pair_matches (
  first_id TEXT NOT NULL, second_id TEXT NOT NULL, day BIGINT NOT NULL, match_id TEXT NOT NULL,
  PRIMARY KEY (first_id, second_id, day, match_id));
CREATE TABLE chat_mutes (
  account_id TEXT PRIMARY KEY, until BIGINT NOT NULL, created_at BIGINT NOT NULL);
CREATE TABLE match_journal (
  seq BIGINT PRIMARY KEY, match_id TEXT NOT NULL, entry TEXT NOT NULL,
  first_move BIGINT NOT NULL, moves TEXT NOT NULL);
)sql",
    // Each player's ended matches, newest first: the history they page through. The matches
    // that ended before it was kept enter it from their stored results (their human seats,
    // at the time their row was last written); a result that is not JSON is left out.
    R"sql(
CREATE TABLE played_matches (
  user_id TEXT NOT NULL, ended_at BIGINT NOT NULL, match_id TEXT NOT NULL,
  PRIMARY KEY (user_id, ended_at, match_id));
CREATE FUNCTION pg_temp.json_or_empty(text) RETURNS jsonb LANGUAGE plpgsql AS $$
BEGIN RETURN $1::jsonb; EXCEPTION WHEN others THEN RETURN '{}'::jsonb; END $$;
INSERT INTO played_matches (user_id, ended_at, match_id)
  SELECT seat ->> 'userId', m.updated_at, m.id
  FROM matches m,
       jsonb_array_elements(CASE WHEN jsonb_typeof(pg_temp.json_or_empty(m.result) -> 'seats')
                                      = 'array'
                                 THEN pg_temp.json_or_empty(m.result) -> 'seats'
                                 ELSE '[]'::jsonb END) seat
  WHERE m.status <> 'active' AND seat ->> 'bot' IN ('0', 'false')
    AND coalesce(seat ->> 'userId', '') <> ''
  ON CONFLICT DO NOTHING;
)sql",
};

// Any constant of ours: the key of the advisory lock the migrating servers take turns on.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7443017)";

}  // namespace

int LatestPostgresSchema() {
    return static_cast<int>(std::size(kMigrations));
}

int PostgresSchemaVersion(PostgresConnection& db) {
    if (!db.FirstInt("SELECT 1 FROM pg_tables WHERE schemaname = current_schema()"
                     " AND tablename = 'velmora_schema'")) {
        return 0;
    }
    return static_cast<int>(db.FirstInt("SELECT version FROM velmora_schema").value_or(0));
}

void MigratePostgres(PostgresConnection& db) {
    const int latest = LatestPostgresSchema();
    db.Exec("BEGIN");
    try {
        db.Run(kMigrationLock);
        db.Exec("CREATE TABLE IF NOT EXISTS velmora_schema (version BIGINT NOT NULL)");
        int version = PostgresSchemaVersion(db);
        if (version > latest) throw std::runtime_error("database is newer than this server");
        for (; version < latest; ++version) db.Exec(kMigrations[version]);
        db.Run("DELETE FROM velmora_schema");
        db.Run("INSERT INTO velmora_schema (version) VALUES ($1)", latest);
        db.Exec("COMMIT");
    } catch (...) {
        db.Exec("ROLLBACK");
        throw;
    }
}

}  // namespace velmora::server
