#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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
    std::string State;                                    // the match's own serialised form
    std::vector<std::pair<int, std::string>> MoveRuns{};  // first move number, run
};

struct PlayerReport {
    std::string ReporterId, TargetUserId, MatchId, Category, Details;
};

struct StoredReport {
    std::int64_t Id = 0;
    PlayerReport Report;
    std::int64_t CreatedAt = 0;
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

// One change of one balance: `Amount` is signed (a charge is negative). The operation key
// names the act (a purchase, a payout, a grant) and is unique per account and currency,
// so an act that is retried posts once.
struct LedgerEntry {
    std::string AccountId;
    std::string Currency;  // "coins" or "gems"
    std::int64_t Amount = 0;
    std::string Reason;
    std::string OperationKey;
    std::int64_t CreatedAt = 0;
};

// No balance is ever above this, so that sums of balances and of ledger rows stay far from
// the 64-bit limit.
inline constexpr std::int64_t kLargestBalance = 1'000'000'000'000;

enum class LedgerPosting {
    Posted,
    Duplicate,     // the operation key was posted before: nothing changed
    Insufficient,  // the balance would go below zero: nothing changed
    AboveLargest,  // the balance would pass kLargestBalance: nothing changed
};

// An item of the store that an account owns, with what it paid.
struct OwnedItem {
    std::string ItemId;
    std::string Kind;
    std::string ReceiptId;
    std::string OperationKey;
    std::string Currency;
    std::int64_t Price = 0;
};

// A balance that is not the sum of its ledger, or an item whose payment does not match it.
struct LedgerProblem {
    std::string AccountId;
    std::string What;
};

struct VoiceTicket {
    std::string TicketHash, UserId, MatchId, Scope;
    std::int64_t ExpiresAt = 0;
};

// One side of a friendship, as its user sees it: `State` 0 friends, 1 request sent, 2 request
// received, 3 blocked (docs/social.md).
struct FriendEdge {
    std::string OtherId, OtherUsername, OtherDisplayName;
    int State = 0;
};

// `Seq` orders a user's notifications (newest highest) and makes the listing cursor.
struct StoredNotification {
    std::int64_t Seq = 0;
    std::string Id, UserId;
    int Code = 0;
    std::string Subject, Content, SenderId;
    std::int64_t CreatedAt = 0;
    bool Persistent = true;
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
    // Between transactions, once their continuations are handed on: copies a log that has
    // grown long into the database file, so that no commit waits for that copy.
    virtual void CheckpointLog() {}

    virtual std::optional<Account> FindAccount(const std::string& userId) = 0;
    virtual std::optional<Account> FindAccountByDevice(const std::string& deviceId) = 0;
    virtual bool UsernameTaken(const std::string& username) = 0;
    virtual std::optional<Account> FindAccountByUsername(const std::string& username) = 0;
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

    // False when the mission was claimed before (or is not stored).
    virtual bool MarkMissionClaimed(const std::string& userId, const std::string& day,
                                    const std::string& missionId) = 0;

    // Progression (docs/progression.md): one whole number per account and key, 0 until set.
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

    // The ledger row and the balance change together, or neither.
    virtual LedgerPosting PostLedgerEntry(const LedgerEntry& entry) = 0;
    virtual std::vector<OwnedItem> OwnedItems(const std::string& userId) = 0;
    // False when the account owns the item already.
    virtual bool InsertOwnedItem(const std::string& userId, const OwnedItem& item,
                                 std::int64_t now) = 0;
    virtual void UpdateEquipped(const std::string& userId, const EquippedItems& equipped) = 0;
    // Every balance against the sum of its ledger, and every paid item against its
    // ledger row and the other way round.
    virtual std::vector<LedgerProblem> AuditLedger() = 0;

    // False when the same reporter already reported the same target, match and category.
    virtual bool InsertReport(const PlayerReport& report, std::int64_t now) = 0;
    // Every report, newest first.
    virtual std::vector<StoredReport> Reports() = 0;

    // The rewarded private-room matches of a pair of accounts (`firstId` < `secondId`) on the
    // progression day `day`, other than `exceptMatchId`; AddPairMatch counts one, once.
    virtual int PairMatches(const std::string& firstId, const std::string& secondId,
                            std::int64_t day, const std::string& exceptMatchId) = 0;
    virtual void AddPairMatch(const std::string& firstId, const std::string& secondId,
                              std::int64_t day, const std::string& matchId) = 0;

    // An operator's chat mute: the account's chat is refused until `until` (Unix seconds).
    virtual void SetChatMute(const std::string& userId, std::int64_t until, std::int64_t now) = 0;
    // The mutes that last beyond `now`: (account, until).
    virtual std::vector<std::pair<std::string, std::int64_t>> ChatMutes(std::int64_t now) = 0;

    virtual void UpsertPushToken(const PushRegistration& registration, std::int64_t now) = 0;
    virtual void DeletePushToken(const std::string& userId, const std::string& token) = 0;
    virtual int CountPushTokens(const std::string& userId) = 0;

    virtual void InsertVoiceTicket(const VoiceTicket& ticket) = 0;
    // Marks a live, unspent ticket spent and returns it; nullopt for any other hash.
    virtual std::optional<VoiceTicket> SpendVoiceTicket(const std::string& ticketHash,
                                                        std::int64_t now) = 0;

    // The state of `userId`'s side toward `otherId`, when there is one.
    virtual std::optional<int> FriendState(const std::string& userId,
                                           const std::string& otherId) = 0;
    virtual void SetFriendState(const std::string& userId, const std::string& otherId, int state,
                                std::int64_t now) = 0;
    virtual void DeleteFriendState(const std::string& userId, const std::string& otherId) = 0;
    // Every side of `userId`, in the order the sides were last changed (oldest first).
    virtual std::vector<FriendEdge> FriendEdges(const std::string& userId) = 0;
    // Every block: (blocker, blocked).
    virtual std::vector<std::pair<std::string, std::string>> Blocks() = 0;

    // Fills in `Seq`.
    virtual void InsertNotification(StoredNotification& notification, bool delivered) = 0;
    // The persistent notifications of a user older than `beforeSeq`, newest first.
    virtual std::vector<StoredNotification> Notifications(const std::string& userId, int limit,
                                                          std::int64_t beforeSeq) = 0;
    // The notifications not yet delivered, oldest first, now marked delivered; delivered ones
    // that are not persistent are dropped.
    virtual std::vector<StoredNotification> TakeUndelivered(const std::string& userId) = 0;
    virtual void MarkDelivered(const std::string& userId, const std::vector<std::string>& ids) = 0;
    virtual void DeleteNotifications(const std::string& userId,
                                     const std::vector<std::string>& ids) = 0;
    // Every notification of `userId` with that code sent by `senderId`.
    virtual void DeleteNotificationsFrom(const std::string& userId, const std::string& senderId,
                                         int code) = 0;

    // Also drops the rows of tokens expired at `now`.
    virtual void InsertRefreshToken(const RefreshToken& token, std::int64_t now) = 0;
    // Spends a live refresh token; a spent one revokes every token of its chain.
    virtual RefreshSpend SpendRefreshToken(const std::string& tokenId, std::int64_t now) = 0;

    // Tournaments (docs/tournaments.md), each kept whole as its stored form.
    virtual void SaveTournament(const std::string& id, const std::string& status,
                                const std::string& state, std::int64_t now) = 0;
    virtual std::optional<std::string> TournamentState(const std::string& id) = 0;
    // The newest tournament whose registration is open.
    virtual std::optional<std::string> TournamentInRegistration() = 0;
    // Every tournament that is not completed and the newest completed one, oldest first.
    virtual std::vector<std::string> CurrentTournaments() = 0;
    virtual void LinkTournamentMatch(const std::string& matchId,
                                     const std::string& tournamentId) = 0;
    virtual std::optional<std::string> TournamentOfMatch(const std::string& matchId) = 0;
    virtual void AddTournamentWin(const std::string& userId) = 0;

    virtual void SaveMatchState(const std::string& matchId, const std::string& state,
                                std::int64_t now) = 0;
    // Moves `firstSeq`, `firstSeq` + 1, … of a match, kept in the order given.
    virtual void AppendMoves(const std::string& matchId, int firstSeq,
                             const std::vector<std::string>& moves) = 0;
    virtual void FinishMatch(const std::string& matchId, const std::string& status,
                             const std::string& result, std::int64_t now) = 0;
    // Moves as AppendMoves stores them: `run` holds them separated by line feeds.
    virtual void AppendMoveRun(const std::string& matchId, int firstSeq,
                               const std::string& run) = 0;
    // A journal entry of a running match (AuthoritativeMatch::StoreChange) with the moves
    // applied since its last write, `firstMove` the number of the first; `seq` orders the
    // entries of every match.
    virtual void AppendMatchEntry(std::uint64_t seq, const std::string& matchId,
                                  const std::string& entry, int firstMove,
                                  const std::vector<std::string>& moves) = 0;
    // Drops the entries before `belowSeq`, which stored states written since hold.
    virtual void DropMatchEntries(std::uint64_t belowSeq) = 0;
    // The running matches, each state brought up to date with its journal entries, whose
    // moves (not yet among the stored moves) come in MoveRuns.
    virtual std::vector<StoredMatch> ActiveMatches() = 0;
    virtual std::vector<std::string> MatchMoves(const std::string& matchId) = 0;
    virtual std::optional<std::string> MatchStatus(const std::string& matchId) = 0;
    // The match's last stored form (kept after its end); nullopt for an unknown match.
    virtual std::optional<std::string> MatchStateText(const std::string& matchId) = 0;
    // The summary stored with the match's end (reason, winner, seats); nullopt for a match
    // that is unknown or has not ended.
    virtual std::optional<std::string> MatchResultText(const std::string& matchId) = 0;
};

}  // namespace velmora::server
