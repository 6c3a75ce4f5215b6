/*
 * Keeps daily missions, counters, reward claims and counted matches in PostgreSQL. Reads copy the
 * rows into plain values, while writes that may be repeated use ON CONFLICT, so a second insert
 * either does nothing or becomes an update. Where the caller must know whether it came first, the
 * number of changed rows becomes the returned bool. No method opens a transaction, so a caller
 * that needs several calls to stand or fall together must wrap them itself.
 */
#include "server/storage/postgres_progression.hpp"

namespace velmora::server {

std::vector<DailyMission> PostgresProgression::Missions(const std::string& userId,
                                                        const std::string& day) {
    // Ordering by seq keeps the list in the same order on each read; without it PostgreSQL may
    // return updated rows in another place.
    auto rows = db_.Query(
        "SELECT id, type, target, progress, reward_coins, claimed FROM daily_missions"
        " WHERE user_id = $1 AND day = $2 ORDER BY seq",
        userId, day);
    std::vector<DailyMission> missions;
    while (rows.Next()) {
        // Columns are read by position, so this must follow the order of the SELECT list. The
        // claimed column is a number, hence the comparison with 0.
        missions.push_back(DailyMission{rows.Text(0), rows.Text(1), static_cast<int>(rows.Int(2)),
                                        static_cast<int>(rows.Int(3)),
                                        static_cast<int>(rows.Int(4)), rows.Int(5) != 0});
    }
    return missions;
}

void PostgresProgression::InsertMissions(const std::string& userId, const std::string& day,
                                         const std::vector<DailyMission>& missions) {
    // A mission that is already stored is skipped and keeps its progress and claimed mark, so
    // inserting the same day's list again does not reset it.
    for (const DailyMission& m : missions) {
        db_.Run(
            "INSERT INTO daily_missions"
            " (user_id, day, id, type, target, progress, reward_coins, claimed)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT DO NOTHING",
            userId, day, m.Id, m.Type, m.Target, m.Progress, m.RewardCoins, m.Claimed);
    }
}

void PostgresProgression::AddMissionProgress(const std::string& userId, const std::string& day,
                                             const std::string& type, int amount) {
    // Advances each mission of that type for the day and stops at its target: with target 5 and
    // progress 4, an amount of 3 gives 5. The sum is made inside the statement, so concurrent
    // additions are not lost.
    db_.Run(
        "UPDATE daily_missions SET progress = LEAST(target, progress + $4)"
        " WHERE user_id = $1 AND day = $2 AND type = $3",
        userId, day, type, amount);
}

// A second claimer waits for the first one's row lock and then finds the mission claimed.
bool PostgresProgression::MarkMissionClaimed(const std::string& userId, const std::string& day,
                                             const std::string& missionId) {
    return db_.Run(
               "UPDATE daily_missions SET claimed = 1"
               " WHERE user_id = $1 AND day = $2 AND id = $3 AND claimed = 0",
               userId, day, missionId) > 0;
}

std::int64_t PostgresProgression::Counter(const std::string& userId, const std::string& key) {
    // A counter without a row reads as 0, and reading does not create the row.
    return db_
        .FirstInt("SELECT value FROM progress_counters WHERE account_id = $1 AND key = $2", userId,
                  key)
        .value_or(0);
}

void PostgresProgression::AddToCounter(const std::string& userId, const std::string& key,
                                       std::int64_t amount) {
    // The first call stores the amount itself and later ones add to it: 3 and then 2 leave 5. Here
    // excluded.value is the amount offered and progress_counters.value the one stored.
    db_.Run(
        "INSERT INTO progress_counters (account_id, key, value) VALUES ($1, $2, $3)"
        " ON CONFLICT (account_id, key) DO UPDATE"
        " SET value = progress_counters.value + excluded.value",
        userId, key, amount);
}

void PostgresProgression::SetCounter(const std::string& userId, const std::string& key,
                                     std::int64_t value) {
    // Unlike AddToCounter, a conflict replaces the stored value.
    db_.Run(
        "INSERT INTO progress_counters (account_id, key, value) VALUES ($1, $2, $3)"
        " ON CONFLICT (account_id, key) DO UPDATE SET value = excluded.value",
        userId, key, value);
}

// A second insert of the same claim waits on the unique key until the first commits, then
// inserts nothing: each claim is made once, however many servers share the database.
bool PostgresProgression::InsertClaim(const std::string& userId, const std::string& claimKey,
                                      std::int64_t now) {
    return db_.Run(
               "INSERT INTO reward_claims (account_id, claim_key, created_at) VALUES ($1, $2, $3)"
               " ON CONFLICT DO NOTHING",
               userId, claimKey, now) > 0;
}

std::vector<std::string> PostgresProgression::ClaimKeys(const std::string& userId,
                                                        const std::string& prefix) {
    // starts_with compares the prefix literally, so an underscore or percent sign in it is no
    // wildcard, as it would be with LIKE. The "C" collation sorts by bytes, whatever the
    // database's locale.
    auto rows = db_.Query(
        "SELECT claim_key FROM reward_claims WHERE account_id = $1"
        " AND starts_with(claim_key, $2::text) ORDER BY claim_key COLLATE \"C\"",
        userId, prefix);
    std::vector<std::string> keys;
    while (rows.Next()) keys.push_back(rows.Text(0));
    return keys;
}

bool PostgresProgression::MarkMatchCounted(const std::string& matchId, const std::string& userId) {
    // The pair is the key, so one match counts once for each of its players; a repeat changes no
    // row and gives false.
    return db_.Run(
               "INSERT INTO counted_matches (match_id, account_id) VALUES ($1, $2)"
               " ON CONFLICT DO NOTHING",
               matchId, userId) > 0;
}

}  // namespace velmora::server
