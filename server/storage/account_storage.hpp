#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

// Accounts, the devices that log into them, and the refresh tokens of their sessions.
class AccountStorage {
  public:
    virtual ~AccountStorage() = default;

    virtual std::optional<Account> FindAccount(const std::string& userId) = 0;
    virtual std::optional<Account> FindAccountByDevice(const std::string& deviceId) = 0;
    virtual bool UsernameTaken(const std::string& username) = 0;
    virtual std::optional<Account> FindAccountByUsername(const std::string& username) = 0;
    // The account's Coins and Gems are its starting sums: they enter the ledger as its
    // `signup` rows, like every other credit, in the caller's transaction.
    virtual void CreateAccount(const Account& account, const std::string& deviceId,
                               const std::string& deviceVars) = 0;
    virtual void UpdateProfile(const Account& account) = 0;
    virtual void UpdateStats(const Account& account) = 0;
    // 1 + the number of accounts with a higher rating.
    virtual std::int64_t GlobalRank(int rating) = 0;

    // Also drops the rows of tokens expired at `now`.
    virtual void InsertRefreshToken(const RefreshToken& token, std::int64_t now) = 0;
    // Spends a live refresh token; a spent one revokes every token of its chain.
    virtual RefreshSpend SpendRefreshToken(const std::string& tokenId, std::int64_t now) = 0;
};

}  // namespace velmora::server
