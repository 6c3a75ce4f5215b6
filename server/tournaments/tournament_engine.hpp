#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "protocol/tournament_records.hpp"
#include "server/match/game_hub.hpp"
#include "server/net/http_types.hpp"
#include "server/progression/progression_clock.hpp"
#include "server/storage/db_worker.hpp"
#include "server/tournaments/tournament_bracket.hpp"
#include "server/tournaments/tournament_rules.hpp"

namespace velmora::server {

// Runs the tournaments on the network thread (docs/tournaments.md). Storage holds every
// tournament; this keeps a copy of the current ones for the status answers and the tick,
// replaced by each stored act's result (newer revisions only). The acts themselves run on
// the storage thread (server/tournaments/tournament_book.hpp); the games are matches of the hub,
// which reports their ends here inside the transaction that stores them.
class TournamentEngine final : public MatchOwner {
  public:
    TournamentEngine(const TournamentRules& rules, DbWorker& db, GameHub& hub,
                     const ProgressionClock& clock);

    // Reads the current tournaments and brings back their games' matches (start-up only,
    // after the hub restored the stored matches).
    void Load();
    // Opens tournaments as the schedule says and starts the rounds that are due.
    void Tick();

    networking::TournamentStatusResponse Status(const std::string& userId) const;
    void Register(const std::string& userId, const std::string& username, Respond respond);
    void Unregister(const std::string& userId, Respond respond);

    // MatchOwner
    bool Owns(const std::string& matchId) const override;
    std::function<void()> RecordEnd(Storage& storage, const OwnedMatchEnd& end) override;

  private:
    // `ensureMatches` is false while the hub is inside a match (its end): no match is made then.
    void Apply(const Tournament& tournament, bool ensureMatches = true);
    // A game's end is stored, with the tournament as it left it (none when it had no game).
    void EndStored(const std::string& matchId, const std::optional<Tournament>& ended);
    void EnsureMatches(const Tournament& tournament);
    void MaybeOpen(std::int64_t now);
    bool DueToOpen(std::int64_t now) const;
    void StartRound(const std::string& tournamentId);
    // The tournament the user sees: their own while it runs or its result is shown, else the
    // open one, else the newest.
    const Tournament* Shown(const std::string& userId, std::int64_t now) const;
    bool InUnfinished(const std::string& userId) const;
    // Runs a registration act and answers with the user's status once it is stored.
    void Act(const std::string& userId, Respond respond,
             std::function<Tournament(Storage&, std::int64_t now)> act);

    const TournamentRules& rules_;
    DbWorker& db_;
    GameHub& hub_;
    const ProgressionClock& clock_;
    std::map<std::string, Tournament> current_;                  // by id
    std::unordered_map<std::string, std::string> tournamentOf_;  // match id -> tournament id
    std::unordered_set<std::string> starting_;  // tournaments with a round start on its way
    bool opening_ = false;
};

}  // namespace velmora::server
