/*
 * Stores each match as one row holding its state text, with its moves kept in separate rows and
 * newer changes kept in a journal. ActiveMatches and MatchStateText read the state row first and
 * then put the journal entries on top in seq order, so their result can be newer than the state
 * column. Journal rows stay until DropMatchEntries removes them. The played and pair tables are
 * separate records that the calls finishing or saving a match don't touch.
 */
#include "server/storage/sql_matches.hpp"

#include "server/storage/journal_entries.hpp"
#include "server/storage/move_runs.hpp"
#include "server/storage/postgres_connection.hpp"
#include "server/storage/sqlite_database.hpp"

namespace velmora::server {

// Only a row that is still active is updated. A save that arrives after FinishMatch matches the id
// but fails the status condition, so it changes nothing and can't alter a finished match.
template <class Db>
void SqlMatches<Db>::SaveMatchState(const std::string& matchId, const std::string& state,
                                    std::int64_t now) {
    db_.Run(
        "INSERT INTO matches (id, status, state, updated_at) VALUES (?1, 'active', ?2, ?3)"
        " ON CONFLICT (id) DO UPDATE SET state = excluded.state,"
        " updated_at = excluded.updated_at WHERE matches.status = 'active'",
        matchId, state, now);
}

// The whole list becomes one row under the seq of its first move: moves 5, 6 and 7 are stored as a
// single run at seq 5. An empty list writes no row.
template <class Db>
void SqlMatches<Db>::AppendMoves(const std::string& matchId, int firstSeq,
                                 const std::vector<std::string>& moves) {
    if (!moves.empty()) AppendMoveRun(matchId, firstSeq, JoinMoveRun(moves));
}

// Writing a run again at the same firstSeq replaces the earlier one. Rows are matched by first seq
// alone, so a run that starts inside another one is kept as a row of its own.
template <class Db>
void SqlMatches<Db>::AppendMoveRun(const std::string& matchId, int firstSeq,
                                   const std::string& run) {
    db_.Run(
        "INSERT INTO match_moves (match_id, seq, move) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (match_id, seq) DO UPDATE SET move = excluded.move",
        matchId, firstSeq, run);
}

// Works even if no state was ever saved: the insert then creates the row with an empty state. For
// an existing row the state column is left as it was. There is no condition on the old status, so
// finishing twice keeps the later status and result.
template <class Db>
void SqlMatches<Db>::FinishMatch(const std::string& matchId, const std::string& status,
                                 const std::string& result, std::int64_t now) {
    db_.Run(
        "INSERT INTO matches (id, status, state, result, updated_at)"
        " VALUES (?1, ?2, '', ?3, ?4) ON CONFLICT (id) DO UPDATE SET status = excluded.status,"
        " result = excluded.result, updated_at = excluded.updated_at",
        matchId, status, result, now);
}

template <class Db>
void SqlMatches<Db>::AppendMatchEntry(std::uint64_t seq, const std::string& matchId,
                                      const std::string& entry, int firstMove,
                                      const std::vector<std::string>& moves) {
    // The seq is bound as a signed 64-bit number, so the journal's order holds for values up to
    // 2^63 - 1.
    db_.Run(
        "INSERT INTO match_journal (seq, match_id, entry, first_move, moves)"
        " VALUES (?1, ?2, ?3, ?4, ?5)",
        static_cast<std::int64_t>(seq), matchId, entry, firstMove, JoinMoveRun(moves));
}

// The bound is exclusive and covers the entries of all matches: with belowSeq 10, entry 9 goes and
// entry 10 stays.
template <class Db>
void SqlMatches<Db>::DropMatchEntries(std::uint64_t belowSeq) {
    db_.Run("DELETE FROM match_journal WHERE seq < ?1", static_cast<std::int64_t>(belowSeq));
}

template <class Db>
std::vector<StoredMatch> SqlMatches<Db>::ActiveMatches() {
    ActiveMatchReader reader;
    {
        // The inner scope ends this result before the journal query starts on the same connection.
        auto rows = db_.Query("SELECT id, state FROM matches WHERE status = 'active'");
        while (rows.Next()) reader.AddMatch(rows.Text(0), rows.Text(1));
    }
    // There is no status filter here, so the reader is also handed entries of matches that the
    // first query left out.
    auto journal =
        db_.Query("SELECT match_id, entry, first_move, moves FROM match_journal ORDER BY seq");
    while (journal.Next()) {
        reader.AddEntry(journal.Text(0), journal.Text(1), static_cast<int>(journal.Int(2)),
                        journal.Text(3));
    }
    return std::move(reader).ActiveMatches();
}

template <class Db>
std::vector<std::string> SqlMatches<Db>::MatchMoves(const std::string& matchId) {
    auto rows = db_.Query("SELECT move FROM match_moves WHERE match_id = ?1 ORDER BY seq", matchId);
    std::vector<std::string> moves;
    while (rows.Next()) {
        // One row can hold several moves, so each run is split onto the end of the same list;
        // ordering the rows by seq keeps the moves in playing order.
        SplitMoveRun(rows.Text(0), moves);
    }
    return moves;
}

template <class Db>
std::optional<std::string> SqlMatches<Db>::MatchStatus(const std::string& matchId) {
    return db_.FirstText("SELECT status FROM matches WHERE id = ?1", matchId);
}

template <class Db>
std::optional<std::string> SqlMatches<Db>::MatchStateText(const std::string& matchId) {
    std::optional<std::string> state =
        db_.FirstText("SELECT state FROM matches WHERE id = ?1", matchId);
    // Without a match row the answer is empty, even if the journal has entries for that id.
    if (!state) return state;
    std::vector<std::string> entries;
    {
        auto journal =
            db_.Query("SELECT entry FROM match_journal WHERE match_id = ?1 ORDER BY seq", matchId);
        while (journal.Next()) entries.push_back(journal.Text(0));
    }
    if (!entries.empty()) {
        // The call needs this list, but its contents aren't used here.
        std::vector<bool> applied;
        state = ApplyJournalEntries(*state, entries, applied);
    }
    return state;
}

// An empty result counts as no result, so the caller gets nullopt both for an unknown match and
// for one whose result is still blank.
template <class Db>
std::optional<std::string> SqlMatches<Db>::MatchResultText(const std::string& matchId) {
    return db_.FirstText("SELECT result FROM matches WHERE id = ?1 AND result <> ''", matchId);
}

template <class Db>
void SqlMatches<Db>::AddPlayedMatch(const std::string& userId, const std::string& matchId,
                                    std::int64_t endedAt) {
    db_.Run(
        "INSERT INTO played_matches (user_id, ended_at, match_id) VALUES (?1, ?2, ?3)"
        " ON CONFLICT DO NOTHING",
        userId, endedAt, matchId);
}

// Pages run from newest to oldest, and the last row of one page is the cursor for the next. After
// a page ending at time 500 with match "m7", passing both returns rows older than 500 and also
// "m3" at 500, so matches ending at the same time are neither skipped nor repeated. A
// beforeEndedAt of 0 or less starts from the newest match.
template <class Db>
std::vector<PlayedMatch> SqlMatches<Db>::PlayedMatches(const std::string& userId,
                                                       std::int64_t beforeEndedAt,
                                                       const std::string& beforeMatchId,
                                                       int limit) {
    // The casts state the 64-bit type of the time outright, instead of leaving it to be inferred
    // from the comparison with 0.
    auto rows = db_.Query(
        "SELECT match_id, ended_at FROM played_matches WHERE user_id = ?1"
        " AND (CAST(?2 AS BIGINT) <= 0 OR ended_at < CAST(?2 AS BIGINT)"
        " OR (ended_at = CAST(?2 AS BIGINT) AND match_id < ?3))"
        " ORDER BY ended_at DESC, match_id DESC LIMIT ?4",
        userId, beforeEndedAt, beforeMatchId, limit);
    std::vector<PlayedMatch> matches;
    while (rows.Next()) matches.push_back(PlayedMatch{rows.Text(0), rows.Int(1)});
    return matches;
}

// The two ids are compared by position, so a pair must be passed in the same order here as in
// AddPairMatch. With m1, m2 and m3 stored for the day and m3 as the exception, the count is 2.
template <class Db>
int SqlMatches<Db>::PairMatches(const std::string& firstId, const std::string& secondId,
                                std::int64_t day, const std::string& exceptMatchId) {
    return static_cast<int>(
        db_.FirstInt("SELECT COUNT(*) FROM pair_matches WHERE first_id = ?1 AND second_id = ?2"
                     " AND day = ?3 AND match_id <> ?4",
                     firstId, secondId, day, exceptMatchId)
            .value_or(0));
}

template <class Db>
void SqlMatches<Db>::AddPairMatch(const std::string& firstId, const std::string& secondId,
                                  std::int64_t day, const std::string& matchId) {
    db_.Run(
        "INSERT INTO pair_matches (first_id, second_id, day, match_id) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT DO NOTHING",
        firstId, secondId, day, matchId);
}

// The method bodies are visible only in this file, so each connection type needs its instantiation
// here for other files to link.
template class SqlMatches<SqliteDatabase>;
template class SqlMatches<PostgresConnection>;

}  // namespace velmora::server
