/*
 * Keeps each tournament as one row of serialized state, with its status in a column of its own so
 * that queries can pick rows without parsing the state. The seq column gives their order, highest
 * newest. A second table leads from a match id to its tournament, and wins are counted on the
 * account's row.
 */
#include "server/storage/sqlite_tournaments.hpp"

namespace velmora::server {

void SqliteTournaments::SaveTournament(const std::string& id, const std::string& status,
                                       const std::string& state, std::int64_t now) {
    // The upsert changes an existing row in place and leaves seq alone, so saving an old
    // tournament again does not make it the newest.
    db_.Run(
        "INSERT INTO tournaments (id, status, state, updated_at) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT(id) DO UPDATE SET status = excluded.status, state = excluded.state,"
        " updated_at = excluded.updated_at",
        id, status, state, now);
}

std::optional<std::string> SqliteTournaments::TournamentState(const std::string& id) {
    return db_.FirstText("SELECT state FROM tournaments WHERE id = ?1", id);
}

std::optional<std::string> SqliteTournaments::TournamentInRegistration() {
    return db_.FirstText(
        "SELECT state FROM tournaments WHERE status = 'registration' ORDER BY seq DESC LIMIT 1");
}

std::vector<std::string> SqliteTournaments::CurrentTournaments() {
    // With seq 1 and 2 completed, 3 running and 4 in registration, this gives 2, 3, 4. With none
    // completed, MAX(seq) is NULL and the second condition matches no row.
    auto rows = db_.Query(
        "SELECT state FROM tournaments WHERE status != 'completed' OR seq = (SELECT MAX(seq)"
        " FROM tournaments WHERE status = 'completed') ORDER BY seq");
    std::vector<std::string> states;
    while (rows.Next()) states.push_back(rows.Text(0));
    return states;
}

void SqliteTournaments::LinkTournamentMatch(const std::string& matchId,
                                            const std::string& tournamentId) {
    db_.Run("INSERT OR REPLACE INTO tournament_matches (match_id, tournament_id) VALUES (?1, ?2)",
            matchId, tournamentId);
}

std::optional<std::string> SqliteTournaments::TournamentOfMatch(const std::string& matchId) {
    return db_.FirstText("SELECT tournament_id FROM tournament_matches WHERE match_id = ?1",
                         matchId);
}

void SqliteTournaments::AddTournamentWin(const std::string& userId) {
    // The addition happens in the database, so no count is read first; an unknown id changes no
    // row.
    db_.Run("UPDATE accounts SET tournament_wins = tournament_wins + 1 WHERE id = ?1", userId);
}

}  // namespace velmora::server
