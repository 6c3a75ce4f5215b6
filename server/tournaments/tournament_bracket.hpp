#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/tournament_records.hpp"

// One knockout tournament as the server keeps it (docs/tournaments.md): plain data and the
// rules of its bracket, with no storage and no clock.
namespace velmora::server {

inline constexpr std::string_view kTournamentRegistration = "registration";
inline constexpr std::string_view kTournamentStarting = "starting";
inline constexpr std::string_view kTournamentRunning = "running";
inline constexpr std::string_view kTournamentAdvancing = "advancing";
inline constexpr std::string_view kTournamentCompleted = "completed";
inline constexpr std::string_view kGameLive = "live";
inline constexpr std::string_view kGameCompleted = "completed";

struct TournamentEntrant {
    std::string UserId{};
    std::string Username{};
    std::int64_t JoinedAt = 0;
    int Seed = 0;  // 1 to capacity once seeded
};

struct TournamentGame {
    std::string Id{};
    int Round = 0;
    int Slot = 0;
    std::string PlayerA{}, PlayerB{};
    std::string MatchId{};
    std::string Status{};  // "live" or "completed"
    std::string WinnerUserId{};
    std::string Decision{};  // how it was decided: "played", "forfeit", "no_show" or "abandoned"
};

struct Tournament {
    std::string Id;
    std::string Title;
    std::string Status;
    int Revision = 0;  // counts the stored changes, so that an older copy never replaces a newer
    int Capacity = 0;
    int RulesVersion = 0;
    // The fee and the prize as they were when it opened: a change of the rules file does not
    // change what its players paid or play for.
    std::int64_t EntryCoins = 0;
    std::int64_t ChampionCoins = 0;
    std::int64_t ChampionGems = 0;
    int JoinTimeoutSeconds = 60;
    int CurrentRound = 0;
    std::string ChampionUserId;
    std::int64_t CreatedAt = 0, StartedAt = 0, CompletedAt = 0;
    std::int64_t StatusSince = 0;             // when the status last changed
    std::vector<TournamentEntrant> Entrants;  // in the order they registered
    std::vector<TournamentGame> Games;        // round by round, slot by slot
    // How often each user registered, so that every fee and refund has a key of its own.
    std::map<std::string, int> Registrations;

    const TournamentEntrant* Entrant(std::string_view userId) const;
    bool Full() const { return static_cast<int>(Entrants.size()) >= Capacity; }
    int Rounds() const;
    const TournamentGame* GameOfMatch(std::string_view matchId) const;
    // The live game the user plays now, if any.
    const TournamentGame* LiveGameOf(std::string_view userId) const;
};

std::string TournamentText(const Tournament& tournament);
Tournament TournamentFromText(std::string_view text);

// Gives every entrant a seed, a uniform shuffle from `uniform(n)` (a number 0 to n-1).
void SeedEntrants(Tournament& tournament,
                  const std::function<std::uint32_t(std::uint32_t)>& uniform);
// The games of `round`: round 1 pairs seed order 1-2, 3-4, …; each later slot s meets the
// winners of slots 2s and 2s+1 of the round before. Every game gets an id and a match id
// from `newId`.
std::vector<TournamentGame> PairRound(const Tournament& tournament, int round,
                                      const std::function<std::string()>& newId);
bool RoundDecided(const Tournament& tournament, int round);

// How a game's match ended, as the game needs it.
struct GameEnd {
    std::string Reason{};        // the match's: "finished", "last_player", "forfeit", "abandoned"
    std::string WinnerUserId{};  // empty when nobody won
    bool Started = false;
    std::map<std::string, int> FinishedPawns{};  // per user
};
// The winner of the game: the match's; else (abandoned) the one further on, playerA when
// even or when nobody came.
std::string DecideWinner(const TournamentGame& game, const GameEnd& end);

networking::TournamentStateSnapshot Snapshot(const Tournament& tournament);

}  // namespace velmora::server
