#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::server {

struct EquippedItems {
    std::string Frame, Card, Pawn, Board, WinEffect;
};

struct Account {
    std::string Id;
    std::string Username;
    std::string DisplayName;
    std::string AvatarUrl;
    std::string Country;
    std::string Flag;
    int Level = 1;
    int Xp = 0;
    int Rating = 1000;
    int Matches = 0;
    int Wins = 0;
    int Losses = 0;
    int WinStreak = 0;
    int BestWinStreak = 0;
    int TournamentWins = 0;
    int Captures = 0;
    int FinishedPawns = 0;
    std::int64_t Coins = 0;
    std::int64_t Gems = 0;
    EquippedItems Equipped;
    std::int64_t CreatedAt = 0;
};

struct DailyMission {
    std::string Id;
    std::string Type;
    int Target = 0;
    int Progress = 0;
    int RewardCoins = 0;
    bool Claimed = false;
};

struct StoredMatch {
    std::string Id;
    std::string State;  // the match's own serialised form
};

struct PlayerReport {
    std::string ReporterId, TargetUserId, MatchId, Category, Details;
};

struct PushRegistration {
    std::string UserId, Token, Platform, AppVersion, Locale;
};

struct RefreshToken {
    std::string Id, Chain, UserId;
    std::int64_t ExpiresAt = 0;
};

// What spending a refresh token found.
enum class RefreshSpend {
    Rotated,  // it was live and is now spent
    Reused,   // it was spent already: its whole chain is now revoked
    Unknown,  // never issued, revoked, or expired
};

struct VoiceTicket {
    std::string TicketHash, UserId, MatchId, Scope;
    std::int64_t ExpiresAt = 0;
};

// Persistence of the server. Every call runs inside a write transaction opened by
// Begin (BEGIN IMMEDIATE on SQLite); one thread uses an instance at a time.
class Storage {
  public:
    virtual ~Storage() = default;

    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // Nested undo points inside a transaction.
    virtual void Savepoint() = 0;
    virtual void ReleaseSavepoint() = 0;
    virtual void RollbackToSavepoint() = 0;

    virtual std::optional<Account> FindAccount(const std::string& userId) = 0;
    virtual std::optional<Account> FindAccountByDevice(const std::string& deviceId) = 0;
    virtual bool UsernameTaken(const std::string& username) = 0;
    virtual void CreateAccount(const Account& account, const std::string& deviceId,
                               const std::string& deviceVars) = 0;
    virtual void UpdateProfile(const Account& account) = 0;
    virtual void UpdateStats(const Account& account) = 0;
    // 1 + the number of accounts with a higher rating.
    virtual std::int64_t GlobalRank(int rating) = 0;

    virtual std::vector<DailyMission> Missions(const std::string& userId,
                                               const std::string& day) = 0;
    virtual void InsertMissions(const std::string& userId, const std::string& day,
                                const std::vector<DailyMission>& missions) = 0;
    virtual void AddMissionProgress(const std::string& userId, const std::string& day,
                                    const std::string& type, int amount) = 0;

    // False when the same reporter already reported the same target, match and category.
    virtual bool InsertReport(const PlayerReport& report, std::int64_t now) = 0;

    virtual void UpsertPushToken(const PushRegistration& registration, std::int64_t now) = 0;
    virtual void DeletePushToken(const std::string& userId, const std::string& token) = 0;
    virtual int CountPushTokens(const std::string& userId) = 0;

    virtual void InsertVoiceTicket(const VoiceTicket& ticket) = 0;
    // Marks a live, unspent ticket spent and returns it; nullopt for any other hash.
    virtual std::optional<VoiceTicket> SpendVoiceTicket(const std::string& ticketHash,
                                                        std::int64_t now) = 0;

    // Also drops the rows of tokens expired at `now`.
    virtual void InsertRefreshToken(const RefreshToken& token, std::int64_t now) = 0;
    // Spends a live refresh token; a spent one revokes every token of its chain.
    virtual RefreshSpend SpendRefreshToken(const std::string& tokenId, std::int64_t now) = 0;

    virtual void SaveMatchState(const std::string& matchId, const std::string& state,
                                std::int64_t now) = 0;
    // Moves `firstSeq`, `firstSeq` + 1, … of a match, kept in the order given.
    virtual void AppendMoves(const std::string& matchId, int firstSeq,
                             const std::vector<std::string>& moves) = 0;
    virtual void FinishMatch(const std::string& matchId, const std::string& status,
                             const std::string& result, std::int64_t now) = 0;
    virtual std::vector<StoredMatch> ActiveMatches() = 0;
    virtual std::vector<std::string> MatchMoves(const std::string& matchId) = 0;
    virtual std::optional<std::string> MatchStatus(const std::string& matchId) = 0;
};

}  // namespace velmora::server
