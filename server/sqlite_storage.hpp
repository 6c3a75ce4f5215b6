#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/storage.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace velmora::server {

// SQLite in WAL mode with a busy timeout and versioned migrations.
class SqliteStorage final : public Storage {
  public:
    explicit SqliteStorage(const std::filesystem::path& file);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    int SchemaVersion();

    void Begin() override;
    void Commit() override;
    void Rollback() override;
    void Savepoint() override;
    void ReleaseSavepoint() override;
    void RollbackToSavepoint() override;

    std::optional<Account> FindAccount(const std::string& userId) override;
    std::optional<Account> FindAccountByDevice(const std::string& deviceId) override;
    bool UsernameTaken(const std::string& username) override;
    void CreateAccount(const Account& account, const std::string& deviceId,
                       const std::string& deviceVars) override;
    void UpdateProfile(const Account& account) override;
    void UpdateStats(const Account& account) override;
    std::int64_t GlobalRank(int rating) override;

    std::vector<DailyMission> Missions(const std::string& userId, const std::string& day) override;
    void InsertMissions(const std::string& userId, const std::string& day,
                        const std::vector<DailyMission>& missions) override;
    void AddMissionProgress(const std::string& userId, const std::string& day,
                            const std::string& type, int amount) override;

    bool InsertReport(const PlayerReport& report, std::int64_t now) override;

    void UpsertPushToken(const PushRegistration& registration, std::int64_t now) override;
    void DeletePushToken(const std::string& userId, const std::string& token) override;
    int CountPushTokens(const std::string& userId) override;

    void InsertVoiceTicket(const VoiceTicket& ticket) override;
    std::optional<VoiceTicket> SpendVoiceTicket(const std::string& ticketHash,
                                                std::int64_t now) override;

    void InsertRefreshToken(const RefreshToken& token, std::int64_t now) override;
    RefreshSpend SpendRefreshToken(const std::string& tokenId, std::int64_t now) override;

    void SaveMatchState(const std::string& matchId, const std::string& state,
                        std::int64_t now) override;
    void AppendMoves(const std::string& matchId, int firstSeq,
                     const std::vector<std::string>& moves) override;
    void FinishMatch(const std::string& matchId, const std::string& status,
                     const std::string& result, std::int64_t now) override;
    std::vector<StoredMatch> ActiveMatches() override;
    std::vector<std::string> MatchMoves(const std::string& matchId) override;
    std::optional<std::string> MatchStatus(const std::string& matchId) override;

  private:
    class Statement;
    Statement& Prepare(const char* sql);
    void Exec(const char* sql);
    void Migrate();
    std::optional<Account> FindAccountWhere(const char* sql, const std::string& key);

    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, std::unique_ptr<Statement>> statements_;
};

}  // namespace velmora::server
