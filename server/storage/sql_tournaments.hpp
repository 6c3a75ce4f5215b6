/*
 * Declares tournament storage once for both database backends, as a template whose two uses are
 * named at the end. The connection types are only forward declared here, which is enough because
 * the class just keeps a reference; code that defines or instantiates the methods needs their full
 * definitions.
 */
#pragma once

#include "server/storage/tournament_storage.hpp"

namespace velmora::server {

class SqliteDatabase;
class PostgresConnection;

// Both backends' implementation, over their connection `Db` (SqliteDatabase or
// PostgresConnection), in SQL that both read alike.
template <class Db>
class SqlTournaments : public virtual TournamentStorage {
  public:
    explicit SqlTournaments(Db& db) : db_(db) {}

    void SaveTournament(const std::string& id, const std::string& status, const std::string& state,
                        std::int64_t now) override;
    std::optional<std::string> TournamentState(const std::string& id) override;
    std::optional<std::string> TournamentInRegistration() override;
    std::vector<std::string> CurrentTournaments() override;
    void LinkTournamentMatch(const std::string& matchId, const std::string& tournamentId) override;
    std::optional<std::string> TournamentOfMatch(const std::string& matchId) override;
    void AddTournamentWin(const std::string& userId) override;

  private:
    // Borrowed, not owned: the connection must outlive this object.
    Db& db_;
};

using SqliteTournaments = SqlTournaments<SqliteDatabase>;
using PostgresTournaments = SqlTournaments<PostgresConnection>;

}  // namespace velmora::server
