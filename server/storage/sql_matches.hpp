/*
 * Declares the match storage as a template over the connection, so that one set of statements
 * serves both databases. The bodies are in sql_matches.cpp, which instantiates them for the two
 * connection types named below. Each method works straight on the shared connection and keeps
 * nothing in memory between calls.
 */
#pragma once

#include "server/storage/match_storage.hpp"

namespace velmora::server {

// Forward declarations are enough because only a reference to the connection is held, which spares
// includers the database headers.
class SqliteDatabase;
class PostgresConnection;

// Both backends' implementation, over their connection `Db` (SqliteDatabase or
// PostgresConnection), in SQL that both read alike.
template <class Db>
class SqlMatches : public virtual MatchStorage {
  public:
    explicit SqlMatches(Db& db) : db_(db) {}

    void SaveMatchState(const std::string& matchId, const std::string& state,
                        std::int64_t now) override;
    void AppendMoves(const std::string& matchId, int firstSeq,
                     const std::vector<std::string>& moves) override;
    void FinishMatch(const std::string& matchId, const std::string& status,
                     const std::string& result, std::int64_t now) override;
    // Takes moves that are already joined into one run; AppendMoves joins its list and ends up
    // here.
    void AppendMoveRun(const std::string& matchId, int firstSeq, const std::string& run) override;
    void AppendMatchEntry(std::uint64_t seq, const std::string& matchId, const std::string& entry,
                          int firstMove, const std::vector<std::string>& moves) override;
    // Call this only once the state of the dropped entries has been saved, since MatchStateText
    // rebuilds the newest state from them.
    void DropMatchEntries(std::uint64_t belowSeq) override;
    std::vector<StoredMatch> ActiveMatches() override;
    std::vector<std::string> MatchMoves(const std::string& matchId) override;
    std::optional<std::string> MatchStatus(const std::string& matchId) override;
    std::optional<std::string> MatchStateText(const std::string& matchId) override;
    std::optional<std::string> MatchResultText(const std::string& matchId) override;
    void AddPlayedMatch(const std::string& userId, const std::string& matchId,
                        std::int64_t endedAt) override;
    std::vector<PlayedMatch> PlayedMatches(const std::string& userId, std::int64_t beforeEndedAt,
                                           const std::string& beforeMatchId, int limit) override;

    int PairMatches(const std::string& firstId, const std::string& secondId, std::int64_t day,
                    const std::string& exceptMatchId) override;
    void AddPairMatch(const std::string& firstId, const std::string& secondId, std::int64_t day,
                      const std::string& matchId) override;

  private:
    // Not owned: the connection must outlive this object.
    Db& db_;
};

using SqliteMatches = SqlMatches<SqliteDatabase>;
using PostgresMatches = SqlMatches<PostgresConnection>;

}  // namespace velmora::server
