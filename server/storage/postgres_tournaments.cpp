/*
 * Stores each tournament as one state text that is written and returned without being parsed,
 * beside the status and seq columns that the queries filter and sort by. A second table leads from
 * a match to its tournament, and tournament wins are counted on the account's own row.
 */
#include "server/storage/postgres_tournaments.hpp"

namespace velmora::server {

void PostgresTournaments::SaveTournament(const std::string& id, const std::string& status,
                                         const std::string& state, std::int64_t now) {
    // One call serves both creation and later saves. The update leaves seq alone, so a tournament
    // keeps its place in the order.
    db_.Run(
        "INSERT INTO tournaments (id, status, state, updated_at) VALUES ($1, $2, $3, $4)"
        " ON CONFLICT (id) DO UPDATE SET status = excluded.status, state = excluded.state,"
        " updated_at = excluded.updated_at",
        id, status, state, now);
}

std::optional<std::string> PostgresTournaments::TournamentState(const std::string& id) {
    return db_.FirstText("SELECT state FROM tournaments WHERE id = $1", id);
}

std::optional<std::string> PostgresTournaments::TournamentInRegistration() {
    // If several are in registration, the one with the highest seq is returned.
    return db_.FirstText(
        "SELECT state FROM tournaments WHERE status = 'registration' ORDER BY seq DESC LIMIT 1");
}

std::vector<std::string> PostgresTournaments::CurrentTournaments() {
    // Gives the unfinished tournaments plus the last completed one: with 3 and 5 completed and 6
    // running, it returns 5 and 6. With none completed, MAX is NULL and only unfinished ones
    // match.
    auto rows = db_.Query(
        "SELECT state FROM tournaments WHERE status != 'completed' OR seq = (SELECT MAX(seq)"
        " FROM tournaments WHERE status = 'completed') ORDER BY seq");
    std::vector<std::string> states;
    while (rows.Next()) states.push_back(rows.Text(0));
    return states;
}

void PostgresTournaments::LinkTournamentMatch(const std::string& matchId,
                                              const std::string& tournamentId) {
    // A match has one tournament at most; linking it again replaces the earlier link.
    db_.Run(
        "INSERT INTO tournament_matches (match_id, tournament_id) VALUES ($1, $2)"
        " ON CONFLICT (match_id) DO UPDATE SET tournament_id = excluded.tournament_id",
        matchId, tournamentId);
}

std::optional<std::string> PostgresTournaments::TournamentOfMatch(const std::string& matchId) {
    return db_.FirstText("SELECT tournament_id FROM tournament_matches WHERE match_id = $1",
                         matchId);
}

void PostgresTournaments::AddTournamentWin(const std::string& userId) {
    db_.Run("UPDATE accounts SET tournament_wins = tournament_wins + 1 WHERE id = $1", userId);
}

}  // namespace velmora::server
