/*
 * Declares the SQLite form of the Storage interface as a single class, so accounts, ledger,
 * friends and matches can change in one transaction. The caller puts its calls between Begin and
 * Commit, or Rollback on failure, and can undo part of the work through a savepoint. Lookups of a
 * single record return an optional, empty when there is none. The methods share one database
 * handle and one map of prepared statements with no lock among the members, so calls should come
 * from one thread at a time.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/log_checkpointer.hpp"
#include "server/storage.hpp"

// Pointers to these need no full definition, so files that include this header do not need
// sqlite3.h.
struct sqlite3;
struct sqlite3_stmt;

namespace velmora::server {

// SQLite in WAL mode with a busy timeout and versioned migrations.
class SqliteStorage final : public Storage {
  public:
    explicit SqliteStorage(const std::filesystem::path& file);
    // Defined outside the header because Statement is incomplete here, and destroying the
    // unique_ptrs in statements_ needs its full definition.
    ~SqliteStorage() override;
    // A copy would hold the same raw db_ handle, leaving two objects to close one connection.
    // Deleting the copy also leaves the class without a move.
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    int SchemaVersion();

    void Begin() override;
    void Commit() override;
    void Rollback() override;
    // A savepoint lets one job be undone while the earlier work of the same transaction is kept.
    // It belongs between Begin and Commit.
    void Savepoint() override;
    void ReleaseSavepoint() override;
    void RollbackToSavepoint() override;
    // In WAL mode commits are appended to a separate log, which keeps growing until a checkpoint
    // copies its pages into the database file.
    void CheckpointLog() override;

    std::optional<Account> FindAccount(const std::string& userId) override;
    std::optional<Account> FindAccountByDevice(const std::string& deviceId) override;
    bool UsernameTaken(const std::string& username) override;
    std::optional<Account> FindAccountByUsername(const std::string& username) override;
    void CreateAccount(const Account& account, const std::string& deviceId,
                       const std::string& deviceVars) override;
    void UpdateProfile(const Account& account) override;
    void UpdateStats(const Account& account) override;
    // Takes a rating and no user id, so players with equal ratings get the same rank.
    std::int64_t GlobalRank(int rating) override;

    std::vector<DailyMission> Missions(const std::string& userId, const std::string& day) override;
    void InsertMissions(const std::string& userId, const std::string& day,
                        const std::vector<DailyMission>& missions) override;
    void AddMissionProgress(const std::string& userId, const std::string& day,
                            const std::string& type, int amount) override;

    bool MarkMissionClaimed(const std::string& userId, const std::string& day,
                            const std::string& missionId) override;
    std::int64_t Counter(const std::string& userId, const std::string& key) override;
    void AddToCounter(const std::string& userId, const std::string& key,
                      std::int64_t amount) override;
    void SetCounter(const std::string& userId, const std::string& key, std::int64_t value) override;
    bool InsertClaim(const std::string& userId, const std::string& claimKey,
                     std::int64_t now) override;
    std::vector<std::string> ClaimKeys(const std::string& userId,
                                       const std::string& prefix) override;
    bool MarkMatchCounted(const std::string& matchId, const std::string& userId) override;

    LedgerPosting PostLedgerEntry(const LedgerEntry& entry) override;
    std::vector<OwnedItem> OwnedItems(const std::string& userId) override;
    bool InsertOwnedItem(const std::string& userId, const OwnedItem& item,
                         std::int64_t now) override;
    void UpdateEquipped(const std::string& userId, const EquippedItems& equipped) override;
    std::vector<LedgerProblem> AuditLedger() override;

    bool InsertReport(const PlayerReport& report, std::int64_t now) override;
    void DeleteNotificationsFrom(const std::string& userId, const std::string& senderId,
                                 int code) override;
    std::vector<StoredReport> Reports() override;
    // The day is a number here but text in the mission calls, so a value made for one does not fit
    // the other.
    int PairMatches(const std::string& firstId, const std::string& secondId, std::int64_t day,
                    const std::string& exceptMatchId) override;
    void AddPairMatch(const std::string& firstId, const std::string& secondId, std::int64_t day,
                      const std::string& matchId) override;
    void SetChatMute(const std::string& userId, std::int64_t until, std::int64_t now) override;
    std::vector<std::pair<std::string, std::int64_t>> ChatMutes(std::int64_t now) override;

    void UpsertPushToken(const PushRegistration& registration, std::int64_t now) override;
    void DeletePushToken(const std::string& userId, const std::string& token) override;
    int CountPushTokens(const std::string& userId) override;

    void InsertVoiceTicket(const VoiceTicket& ticket) override;
    std::optional<VoiceTicket> SpendVoiceTicket(const std::string& ticketHash,
                                                std::int64_t now) override;

    // The optional matters because kFriends is 0: a friend is a present value of 0, while no
    // relation is an empty optional. Test for presence before comparing the state.
    std::optional<int> FriendState(const std::string& userId, const std::string& otherId) override;
    // Writes one side of a relation. A pending request is kRequestSent for one user and
    // kRequestReceived for the other, so a full change takes two calls, which belong in one
    // transaction or the sides can disagree.
    void SetFriendState(const std::string& userId, const std::string& otherId, int state,
                        std::int64_t now) override;
    void DeleteFriendState(const std::string& userId, const std::string& otherId) override;
    std::vector<FriendEdge> FriendEdges(const std::string& userId) override;
    std::vector<std::pair<std::string, std::string>> Blocks() override;

    // The record is taken by non-const reference, so the call may fill in fields of the caller's
    // object, and a temporary cannot be passed.
    void InsertNotification(StoredNotification& notification, bool delivered) override;
    std::vector<StoredNotification> Notifications(const std::string& userId, int limit,
                                                  std::int64_t beforeSeq) override;
    std::vector<StoredNotification> TakeUndelivered(const std::string& userId) override;
    void MarkDelivered(const std::string& userId, const std::vector<std::string>& ids) override;
    void DeleteNotifications(const std::string& userId,
                             const std::vector<std::string>& ids) override;

    void InsertRefreshToken(const RefreshToken& token, std::int64_t now) override;
    RefreshSpend SpendRefreshToken(const std::string& tokenId, std::int64_t now) override;

    void SaveTournament(const std::string& id, const std::string& status, const std::string& state,
                        std::int64_t now) override;
    std::optional<std::string> TournamentState(const std::string& id) override;
    std::optional<std::string> TournamentInRegistration() override;
    std::vector<std::string> CurrentTournaments() override;
    void LinkTournamentMatch(const std::string& matchId, const std::string& tournamentId) override;
    std::optional<std::string> TournamentOfMatch(const std::string& matchId) override;
    void AddTournamentWin(const std::string& userId) override;

    void SaveMatchState(const std::string& matchId, const std::string& state,
                        std::int64_t now) override;
    void AppendMoves(const std::string& matchId, int firstSeq,
                     const std::vector<std::string>& moves) override;
    void FinishMatch(const std::string& matchId, const std::string& status,
                     const std::string& result, std::int64_t now) override;
    void AppendMoveRun(const std::string& matchId, int firstSeq, const std::string& run) override;
    void AppendMatchEntry(std::uint64_t seq, const std::string& matchId, const std::string& entry,
                          int firstMove, const std::vector<std::string>& moves) override;
    void DropMatchEntries(std::uint64_t belowSeq) override;
    std::vector<StoredMatch> ActiveMatches() override;
    std::vector<std::string> MatchMoves(const std::string& matchId) override;
    std::optional<std::string> MatchStatus(const std::string& matchId) override;
    std::optional<std::string> MatchStateText(const std::string& matchId) override;
    // The report rules parse this text as JSON and read the `userId` of each entry in `seats`, so
    // renaming either key would make them refuse reports on finished matches.
    std::optional<std::string> MatchResultText(const std::string& matchId) override;

  private:
    class Statement;
    Statement& Prepare(const char* sql);
    void Exec(const char* sql);
    void Migrate();
    std::optional<Account> FindAccountWhere(const char* sql, const std::string& key);
    std::vector<StoredNotification> ReadNotifications(Statement& statement);
    void AuditBalances(std::vector<LedgerProblem>& problems);

    // A raw pointer is not closed by its own destruction. SQLite will not fully close a connection
    // that still has prepared statements, so those have to be finalized before the handle is
    // closed.
    sqlite3* db_ = nullptr;
    int logPages_ = 0;  // pages in the write-ahead log after the last commit
    std::unique_ptr<LogCheckpointer> checkpointer_;
    // The key is hashed and compared by address, not by text. It therefore has to be a string that
    // lives as long as the map, such as a literal; a reused buffer could find the statement of an
    // earlier query. The unique_ptr keeps each Statement at a fixed address when the map grows.
    std::unordered_map<const char*, std::unique_ptr<Statement>> statements_;
};

}  // namespace velmora::server
