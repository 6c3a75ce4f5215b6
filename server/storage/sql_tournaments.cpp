/*
 * Stores each tournament as a status and a state text, along with the links from matches to
 * tournaments. Queries pick tournaments by the status column and return the state text as it was
 * saved, so SaveTournament writes both together to keep them in step.
 */
#include "server/storage/sql_tournaments.hpp"

#include "server/storage/postgres_connection.hpp"
#include "server/storage/sqlite_database.hpp"

namespace velmora::server {

template <class Db>
void SqlTournaments<Db>::SaveTournament(const std::string& id, const std::string& status,
                                        const std::string& state, std::int64_t now) {
    db_.Run(
        "INSERT INTO tournaments (id, status, state, updated_at) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT(id) DO UPDATE SET status = excluded.status, state = excluded.state,"
        " updated_at = excluded.updated_at",
        id, status, state, now);
}

template <class Db>
std::optional<std::string> SqlTournaments<Db>::TournamentState(const std::string& id) {
    return db_.FirstText("SELECT state FROM tournaments WHERE id = ?1", id);
}

template <class Db>
std::optional<std::string> SqlTournaments<Db>::TournamentInRegistration() {
    // If several are open for registration, the one with the highest seq is returned.
    return db_.FirstText(
        "SELECT state FROM tournaments WHERE status = 'registration' ORDER BY seq DESC LIMIT 1");
}

template <class Db>
std::vector<std::string> SqlTournaments<Db>::CurrentTournaments() {
    // Returns all unfinished tournaments plus the latest completed one, oldest first. If 1 and 2
    // are completed and 3 is running, the result is 2 and 3. With none completed, MAX gives NULL,
    // which equals no seq, so only the unfinished ones are returned.
    auto rows = db_.Query(
        "SELECT state FROM tournaments WHERE status != 'completed' OR seq = (SELECT MAX(seq)"
        " FROM tournaments WHERE status = 'completed') ORDER BY seq");
    std::vector<std::string> states;
    while (rows.Next()) states.push_back(rows.Text(0));
    return states;
}

// A match belongs to one tournament at a time; linking it again moves it.
template <class Db>
void SqlTournaments<Db>::LinkTournamentMatch(const std::string& matchId,
                                             const std::string& tournamentId) {
    db_.Run(
        "INSERT INTO tournament_matches (match_id, tournament_id) VALUES (?1, ?2)"
        " ON CONFLICT (match_id) DO UPDATE SET tournament_id = excluded.tournament_id",
        matchId, tournamentId);
}

template <class Db>
std::optional<std::string> SqlTournaments<Db>::TournamentOfMatch(const std::string& matchId) {
    return db_.FirstText("SELECT tournament_id FROM tournament_matches WHERE match_id = ?1",
                         matchId);
}

// Each call adds one, so it must be made once per win. An unknown user changes nothing and isn't
// reported.
template <class Db>
void SqlTournaments<Db>::AddTournamentWin(const std::string& userId) {
    db_.Run("UPDATE accounts SET tournament_wins = tournament_wins + 1 WHERE id = ?1", userId);
}

template class SqlTournaments<SqliteDatabase>;
template class SqlTournaments<PostgresConnection>;

}  // namespace velmora::server
