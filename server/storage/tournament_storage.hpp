#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::server {

// Tournaments (docs/tournaments.md), each kept whole as its stored form.
class TournamentStorage {
  public:
    virtual ~TournamentStorage() = default;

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
};

}  // namespace velmora::server
