/*
 * Declares the storage of missions, counters and claims as a template over the connection, with
 * its bodies in sql_progression.cpp. The methods returning bool are the ones that guard against
 * doing something twice: true means this call made the change.
 */
#pragma once

#include "server/storage/progression_storage.hpp"

namespace velmora::server {

// Only named here, since the class holds no more than a reference; sql_progression.cpp includes
// the full types.
class SqliteDatabase;
class PostgresConnection;

// Both backends' implementation, over their connection `Db` (SqliteDatabase or
// PostgresConnection), in SQL that both read alike.
template <class Db>
class SqlProgression : public virtual ProgressionStorage {
  public:
    explicit SqlProgression(Db& db) : db_(db) {}

    std::vector<DailyMission> Missions(const std::string& userId, const std::string& day) override;
    // Writes one statement per mission and opens no transaction of its own.
    void InsertMissions(const std::string& userId, const std::string& day,
                        const std::vector<DailyMission>& missions) override;
    void AddMissionProgress(const std::string& userId, const std::string& day,
                            const std::string& type, int amount) override;
    bool MarkMissionClaimed(const std::string& userId, const std::string& day,
                            const std::string& missionId) override;
    std::int64_t Counter(const std::string& userId, const std::string& key) override;
    // Use this rather than Counter followed by SetCounter, which could lose an addition made in
    // between.
    void AddToCounter(const std::string& userId, const std::string& key,
                      std::int64_t amount) override;
    void SetCounter(const std::string& userId, const std::string& key, std::int64_t value) override;
    bool InsertClaim(const std::string& userId, const std::string& claimKey,
                     std::int64_t now) override;
    std::vector<std::string> ClaimKeys(const std::string& userId,
                                       const std::string& prefix) override;
    bool MarkMatchCounted(const std::string& matchId, const std::string& userId) override;

  private:
    // Borrowed, so it has to stay alive for as long as this object is used.
    Db& db_;
};

using SqliteProgression = SqlProgression<SqliteDatabase>;
using PostgresProgression = SqlProgression<PostgresConnection>;

}  // namespace velmora::server
