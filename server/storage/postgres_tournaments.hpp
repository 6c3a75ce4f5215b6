/*
 * Declares the PostgreSQL storage of tournaments, their matches and the wins of accounts, over a
 * borrowed connection.
 */
#pragma once

#include "server/storage/postgres_connection.hpp"
#include "server/storage/tournament_storage.hpp"

namespace velmora::server {

// The virtual base keeps a single TournamentStorage in a class that also reaches this interface
// virtually by another path.
class PostgresTournaments : public virtual TournamentStorage {
  public:
    explicit PostgresTournaments(PostgresConnection& db) : db_(db) {}

    void SaveTournament(const std::string& id, const std::string& status, const std::string& state,
                        std::int64_t now) override;
    std::optional<std::string> TournamentState(const std::string& id) override;
    std::optional<std::string> TournamentInRegistration() override;
    std::vector<std::string> CurrentTournaments() override;
    void LinkTournamentMatch(const std::string& matchId, const std::string& tournamentId) override;
    std::optional<std::string> TournamentOfMatch(const std::string& matchId) override;
    void AddTournamentWin(const std::string& userId) override;

  private:
    // Not owned; it must stay open for as long as this object is used.
    PostgresConnection& db_;
};

}  // namespace velmora::server
