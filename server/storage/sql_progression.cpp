/*
 * Stores daily missions, running counters, reward claims and the record of which matches were
 * counted. The calls that must take effect once put their check into the write itself and report,
 * from the number of rows changed, whether this call was the one that did it. Callers should act
 * on that answer rather than read first and write later. Missions are identified by user, day and
 * id, and counters by account and key.
 */
#include "server/storage/sql_progression.hpp"

#include "server/storage/postgres_connection.hpp"
#include "server/storage/sqlite_database.hpp"

namespace velmora::server {

template <class Db>
std::vector<DailyMission> SqlProgression<Db>::Missions(const std::string& userId,
                                                       const std::string& day) {
    // Built once for each connection type, because the ordering term comes from the backend.
    static const std::string sql =
        std::string(
            "SELECT id, type, target, progress, reward_coins, claimed FROM daily_missions"
            " WHERE user_id = ?1 AND day = ?2 ORDER BY ") +
        Db::kInsertionOrder;
    auto rows = db_.Query(sql.c_str(), userId, day);
    std::vector<DailyMission> missions;
    while (rows.Next()) {
        missions.push_back(DailyMission{rows.Text(0), rows.Text(1), static_cast<int>(rows.Int(2)),
                                        static_cast<int>(rows.Int(3)),
                                        static_cast<int>(rows.Int(4)), rows.Int(5) != 0});
    }
    return missions;
}

// A mission that clashes with a stored row is skipped, so inserting it again doesn't reset its
// progress or its claimed flag.
template <class Db>
void SqlProgression<Db>::InsertMissions(const std::string& userId, const std::string& day,
                                        const std::vector<DailyMission>& missions) {
    for (const DailyMission& m : missions) {
        db_.Run(
            "INSERT INTO daily_missions"
            " (user_id, day, id, type, target, progress, reward_coins, claimed)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT DO NOTHING",
            userId, day, m.Id, m.Type, m.Target, m.Progress, m.RewardCoins, m.Claimed);
    }
}

// Progress stops at the target: with 4 of 5 done, adding 3 gives 7, which isn't below 5, so 5 is
// stored. All of the user's missions of this type on that day advance together.
template <class Db>
void SqlProgression<Db>::AddMissionProgress(const std::string& userId, const std::string& day,
                                            const std::string& type, int amount) {
    db_.Run(
        "UPDATE daily_missions"
        " SET progress = CASE WHEN progress + ?4 < target THEN progress + ?4 ELSE target END"
        " WHERE user_id = ?1 AND day = ?2 AND type = ?3",
        userId, day, type, amount);
}

// A second claimer waits for the first one's row lock and then finds the mission claimed.
template <class Db>
bool SqlProgression<Db>::MarkMissionClaimed(const std::string& userId, const std::string& day,
                                            const std::string& missionId) {
    // The claimed = 0 condition makes the result true for one call only; an unknown mission also
    // gives false. Progress isn't looked at, so completion has to be checked before this call.
    return db_.Run(
               "UPDATE daily_missions SET claimed = 1"
               " WHERE user_id = ?1 AND day = ?2 AND id = ?3 AND claimed = 0",
               userId, day, missionId) > 0;
}

// A counter that was never written reads as 0, the same as one stored as 0.
template <class Db>
std::int64_t SqlProgression<Db>::Counter(const std::string& userId, const std::string& key) {
    return db_
        .FirstInt("SELECT value FROM progress_counters WHERE account_id = ?1 AND key = ?2", userId,
                  key)
        .value_or(0);
}

template <class Db>
void SqlProgression<Db>::AddToCounter(const std::string& userId, const std::string& key,
                                      std::int64_t amount) {
    db_.Run(
        "INSERT INTO progress_counters (account_id, key, value) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (account_id, key) DO UPDATE"
        " SET value = progress_counters.value + excluded.value",
        userId, key, amount);
}

// Replaces the stored value instead of adding to it, so amounts added earlier are lost.
template <class Db>
void SqlProgression<Db>::SetCounter(const std::string& userId, const std::string& key,
                                    std::int64_t value) {
    db_.Run(
        "INSERT INTO progress_counters (account_id, key, value) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (account_id, key) DO UPDATE SET value = excluded.value",
        userId, key, value);
}

// A second insert of the same claim waits on the unique key until the first commits, then
// inserts nothing: each claim is made once, however many servers share the database.
template <class Db>
bool SqlProgression<Db>::InsertClaim(const std::string& userId, const std::string& claimKey,
                                     std::int64_t now) {
    return db_.Run(
               "INSERT INTO reward_claims (account_id, claim_key, created_at) VALUES (?1, ?2, ?3)"
               " ON CONFLICT DO NOTHING",
               userId, claimKey, now) > 0;
}

// The prefix is compared as plain text by cutting each key to the prefix's length. With LIKE, an
// underscore or percent sign would act as a wildcard; here "a_" finds "a_1" but not "ab1". An
// empty prefix returns all of the user's claims.
template <class Db>
std::vector<std::string> SqlProgression<Db>::ClaimKeys(const std::string& userId,
                                                       const std::string& prefix) {
    // The casts give the parameter a definite text type for length(), and the backend's bytewise
    // collation keeps the key order independent of the database's locale.
    static const std::string sql =
        std::string(
            "SELECT claim_key FROM reward_claims WHERE account_id = ?1"
            " AND substr(claim_key, 1, length(CAST(?2 AS TEXT))) = CAST(?2 AS TEXT)"
            " ORDER BY claim_key COLLATE ") +
        Db::kBytewiseCollation;
    auto rows = db_.Query(sql.c_str(), userId, prefix);
    std::vector<std::string> keys;
    while (rows.Next()) keys.push_back(rows.Text(0));
    return keys;
}

// True the first time a match is marked for this user and false on a repeat, so the caller can
// skip work already done. The same match can be marked once for each player.
template <class Db>
bool SqlProgression<Db>::MarkMatchCounted(const std::string& matchId, const std::string& userId) {
    return db_.Run(
               "INSERT INTO counted_matches (match_id, account_id) VALUES (?1, ?2)"
               " ON CONFLICT DO NOTHING",
               matchId, userId) > 0;
}

template class SqlProgression<SqliteDatabase>;
template class SqlProgression<PostgresConnection>;

}  // namespace velmora::server
