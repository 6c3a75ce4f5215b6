#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::server {

struct DailyMission {
    std::string Id;
    std::string Type;
    int Target = 0;
    int Progress = 0;
    int RewardCoins = 0;
    bool Claimed = false;
};

// Progression (docs/progression.md): daily missions, counters, the claims of rewards and the
// matches already counted.
class ProgressionStorage {
  public:
    virtual ~ProgressionStorage() = default;

    virtual std::vector<DailyMission> Missions(const std::string& userId,
                                               const std::string& day) = 0;
    virtual void InsertMissions(const std::string& userId, const std::string& day,
                                const std::vector<DailyMission>& missions) = 0;
    virtual void AddMissionProgress(const std::string& userId, const std::string& day,
                                    const std::string& type, int amount) = 0;
    // False when the mission was claimed before (or is not stored).
    virtual bool MarkMissionClaimed(const std::string& userId, const std::string& day,
                                    const std::string& missionId) = 0;

    // One whole number per account and key, 0 until set.
    virtual std::int64_t Counter(const std::string& userId, const std::string& key) = 0;
    virtual void AddToCounter(const std::string& userId, const std::string& key,
                              std::int64_t amount) = 0;
    virtual void SetCounter(const std::string& userId, const std::string& key,
                            std::int64_t value) = 0;
    // The claim of one reward; false when the account made that claim before.
    virtual bool InsertClaim(const std::string& userId, const std::string& claimKey,
                             std::int64_t now) = 0;
    // The claim keys of an account that begin with `prefix`.
    virtual std::vector<std::string> ClaimKeys(const std::string& userId,
                                               const std::string& prefix) = 0;
    // False when the match was counted towards the account's progress before.
    virtual bool MarkMatchCounted(const std::string& matchId, const std::string& userId) = 0;
};

}  // namespace velmora::server
