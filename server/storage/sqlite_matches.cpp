/*
 * Keeps running matches, their moves and players' match history in SQLite. A running match is its
 * last saved state plus the journal entries written since; reading it back replays those entries
 * in seq order. Moves are stored as joined runs and split again on reading. No method here opens a
 * transaction, so a caller whose writes must land together has to open one around them.
 */
#include "server/storage/sqlite_matches.hpp"

#include <algorithm>
#include <unordered_map>

#include "server/storage/journal_entries.hpp"

namespace velmora::server {
namespace {

// A run of moves is one row keyed by its first move's number, the moves separated by line
// feeds (a move is a JSON object, which never holds a raw line feed): one row per flush
// instead of one per move.
std::string MoveRun(const std::vector<std::string>& moves) {
    std::string run;
    for (const std::string& move : moves) {
        // The first move gets no separator, and an empty list gives an empty string, which
        // ActiveMatches takes to mean no moves.
        if (!run.empty()) run += '\n';
        run += move;
    }
    return run;
}

}  // namespace

void SqliteMatches::SaveMatchState(const std::string& matchId, const std::string& state,
                                   std::int64_t now) {
    // The WHERE on the update makes a late save of a finished match change nothing, so it can
    // neither reopen the match nor alter its state.
    db_.Run(
        "INSERT INTO matches (id, status, state, updated_at) VALUES (?1, 'active', ?2, ?3)"
        " ON CONFLICT (id) DO UPDATE SET state = excluded.state,"
        " updated_at = excluded.updated_at WHERE matches.status = 'active'",
        matchId, state, now);
}

void SqliteMatches::AppendMoves(const std::string& matchId, int firstSeq,
                                const std::vector<std::string>& moves) {
    // An empty run must not be stored: MatchMoves would read it back as one empty move.
    if (!moves.empty()) AppendMoveRun(matchId, firstSeq, MoveRun(moves));
}

void SqliteMatches::AppendMoveRun(const std::string& matchId, int firstSeq,
                                  const std::string& run) {
    // Writing a run again from the same first move replaces it: moves 5 to 7 take the place of 5
    // to 6. The key knows only the first number, so runs starting at different numbers must not
    // overlap.
    db_.Run("INSERT OR REPLACE INTO match_moves (match_id, seq, move) VALUES (?1, ?2, ?3)", matchId,
            firstSeq, run);
}

void SqliteMatches::FinishMatch(const std::string& matchId, const std::string& status,
                                const std::string& result, std::int64_t now) {
    // A match that was never saved still gets a row, with an empty state; an existing row keeps
    // its state and takes the new status and result.
    db_.Run(
        "INSERT INTO matches (id, status, state, result, updated_at)"
        " VALUES (?1, ?2, '', ?3, ?4) ON CONFLICT (id) DO UPDATE SET status = excluded.status,"
        " result = excluded.result, updated_at = excluded.updated_at",
        matchId, status, result, now);
}

void SqliteMatches::AppendMatchEntry(std::uint64_t seq, const std::string& matchId,
                                     const std::string& entry, int firstMove,
                                     const std::vector<std::string>& moves) {
    db_.Run(
        "INSERT INTO match_journal (seq, match_id, entry, first_move, moves)"
        " VALUES (?1, ?2, ?3, ?4, ?5)",
        static_cast<std::int64_t>(seq), matchId, entry, firstMove, MoveRun(moves));
}

// The bound is exclusive: 10 deletes entries up to 9 and keeps 10. Save the states and moves that
// the entries carry first, since until then the journal may be their only record.
void SqliteMatches::DropMatchEntries(std::uint64_t belowSeq) {
    db_.Run("DELETE FROM match_journal WHERE seq < ?1", static_cast<std::int64_t>(belowSeq));
}

std::vector<StoredMatch> SqliteMatches::ActiveMatches() {
    std::vector<StoredMatch> matches;
    // Maps a match id to its position in the result, so that one pass over the journal can serve
    // all matches instead of one query for each.
    std::unordered_map<std::string, std::size_t> indexOf;
    {
        auto rows = db_.Query("SELECT id, state FROM matches WHERE status = 'active'");
        while (rows.Next()) {
            indexOf.emplace(rows.Text(0), matches.size());
            matches.push_back(StoredMatch{rows.Text(0), rows.Text(1)});
        }
    }
    // Both lists grow together: entries[i][e] and runs[i][e] come from the same journal row, which
    // lets the applied flags below select runs by position.
    std::vector<std::vector<std::string>> entries(matches.size());
    std::vector<std::vector<std::pair<int, std::string>>> runs(matches.size());
    {
        auto journal =
            db_.Query("SELECT match_id, entry, first_move, moves FROM match_journal ORDER BY seq");
        while (journal.Next()) {
            const auto it = indexOf.find(journal.Text(0));
            // The journal may still hold entries of matches that are no longer active.
            if (it == indexOf.end()) continue;
            entries[it->second].push_back(journal.Text(1));
            runs[it->second].emplace_back(static_cast<int>(journal.Int(2)), journal.Text(3));
        }
    }
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (entries[i].empty()) continue;
        std::vector<bool> applied;
        matches[i].State = ApplyJournalEntries(matches[i].State, entries[i], applied);
        for (std::size_t e = 0; e < applied.size(); ++e) {
            // Moves of an entry that was not applied are left out, so the runs handed back agree
            // with the rebuilt state.
            if (applied[e] && !runs[i][e].second.empty()) {
                matches[i].MoveRuns.push_back(std::move(runs[i][e]));
            }
        }
    }
    return matches;
}

// Reads only the stored runs; moves that are still just in the journal are not included.
std::vector<std::string> SqliteMatches::MatchMoves(const std::string& matchId) {
    auto rows = db_.Query("SELECT move FROM match_moves WHERE match_id = ?1 ORDER BY seq", matchId);
    std::vector<std::string> moves;
    while (rows.Next()) {
        const std::string run = rows.Text(0);
        // For the four characters a, line feed, b, c: the first pass ends at 1 and yields a, the
        // second starts at 2, finds no line feed, ends at 4 and yields bc, and start 5 stops the
        // loop.
        for (std::size_t start = 0; start <= run.size();) {
            const std::size_t end = std::min(run.find('\n', start), run.size());
            moves.push_back(run.substr(start, end - start));
            start = end + 1;
        }
    }
    return moves;
}

std::optional<std::string> SqliteMatches::MatchStatus(const std::string& matchId) {
    return db_.FirstText("SELECT status FROM matches WHERE id = ?1", matchId);
}

// Rebuilds the state as ActiveMatches does, but for one match and whatever its status; an unknown
// id gives nullopt.
std::optional<std::string> SqliteMatches::MatchStateText(const std::string& matchId) {
    std::optional<std::string> state =
        db_.FirstText("SELECT state FROM matches WHERE id = ?1", matchId);
    if (!state) return state;
    std::vector<std::string> entries;
    {
        auto journal =
            db_.Query("SELECT entry FROM match_journal WHERE match_id = ?1 ORDER BY seq", matchId);
        while (journal.Next()) entries.push_back(journal.Text(0));
    }
    if (!entries.empty()) {
        // Required by the call but not used here, as only the state is returned.
        std::vector<bool> applied;
        state = ApplyJournalEntries(*state, entries, applied);
    }
    return state;
}

std::optional<std::string> SqliteMatches::MatchResultText(const std::string& matchId) {
    // An empty result is the column's default while a match runs, so it is reported as no result.
    return db_.FirstText("SELECT result FROM matches WHERE id = ?1 AND result <> ''", matchId);
}

void SqliteMatches::AddPlayedMatch(const std::string& userId, const std::string& matchId,
                                   std::int64_t endedAt) {
    // The key includes ended_at: repeating a call changes nothing, but the same match with another
    // time would be listed twice.
    db_.Run(
        "INSERT OR IGNORE INTO played_matches (user_id, ended_at, match_id) VALUES (?1, ?2, ?3)",
        userId, endedAt, matchId);
}

std::vector<PlayedMatch> SqliteMatches::PlayedMatches(const std::string& userId,
                                                      std::int64_t beforeEndedAt,
                                                      const std::string& beforeMatchId, int limit) {
    // Pages by the last row seen, not by an offset, so newly ended matches do not shift later
    // pages. After (500, m3) come (500, m2) and then (499, m9); the id breaks ties between equal
    // times. A beforeEndedAt of 0 or less starts at the newest.
    auto rows = db_.Query(
        "SELECT match_id, ended_at FROM played_matches WHERE user_id = ?1"
        " AND (?2 <= 0 OR ended_at < ?2 OR (ended_at = ?2 AND match_id < ?3))"
        " ORDER BY ended_at DESC, match_id DESC LIMIT ?4",
        userId, beforeEndedAt, beforeMatchId, limit);
    std::vector<PlayedMatch> matches;
    while (rows.Next()) matches.push_back(PlayedMatch{rows.Text(0), rows.Int(1)});
    return matches;
}

// The pair is matched in the order given, so callers must order the two ids the same way here and
// in AddPairMatch. Leaving out exceptMatchId keeps the count the same whether or not that match is
// already recorded.
int SqliteMatches::PairMatches(const std::string& firstId, const std::string& secondId,
                               std::int64_t day, const std::string& exceptMatchId) {
    return static_cast<int>(
        db_.FirstInt("SELECT COUNT(*) FROM pair_matches WHERE first_id = ?1 AND second_id = ?2"
                     " AND day = ?3 AND match_id <> ?4",
                     firstId, secondId, day, exceptMatchId)
            .value_or(0));
}

void SqliteMatches::AddPairMatch(const std::string& firstId, const std::string& secondId,
                                 std::int64_t day, const std::string& matchId) {
    // Recording the same match again is ignored, so a repeated call does not raise the pair's
    // count.
    db_.Run(
        "INSERT OR IGNORE INTO pair_matches (first_id, second_id, day, match_id)"
        " VALUES (?1, ?2, ?3, ?4)",
        firstId, secondId, day, matchId);
}

}  // namespace velmora::server
