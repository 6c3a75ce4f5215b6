#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::server {

struct StoredMatch {
    std::string Id;
    std::string State;                                    // the match's own serialised form
    std::vector<std::pair<int, std::string>> MoveRuns{};  // first move number, run
};

// An ended match a player sat in, and when it ended (Unix seconds).
struct PlayedMatch {
    std::string MatchId;
    std::int64_t EndedAt = 0;
};

// Matches: their stored state, moves and result, and the private-room matches of each pair
// of accounts that paid rewards.
class MatchStorage {
  public:
    virtual ~MatchStorage() = default;

    virtual void SaveMatchState(const std::string& matchId, const std::string& state,
                                std::int64_t now) = 0;
    // Moves `firstSeq`, `firstSeq` + 1, … of a match, kept in the order given.
    virtual void AppendMoves(const std::string& matchId, int firstSeq,
                             const std::vector<std::string>& moves) = 0;
    virtual void FinishMatch(const std::string& matchId, const std::string& status,
                             const std::string& result, std::int64_t now) = 0;
    // Moves as AppendMoves stores them: `run` holds them separated by line feeds.
    virtual void AppendMoveRun(const std::string& matchId, int firstSeq,
                               const std::string& run) = 0;
    // A journal entry of a running match (AuthoritativeMatch::StoreChange) with the moves
    // applied since its last write, `firstMove` the number of the first; `seq` orders the
    // entries of every match.
    virtual void AppendMatchEntry(std::uint64_t seq, const std::string& matchId,
                                  const std::string& entry, int firstMove,
                                  const std::vector<std::string>& moves) = 0;
    // Drops the entries before `belowSeq`, which stored states written since hold.
    virtual void DropMatchEntries(std::uint64_t belowSeq) = 0;
    // The running matches, each state brought up to date with its journal entries, whose
    // moves (not yet among the stored moves) come in MoveRuns.
    virtual std::vector<StoredMatch> ActiveMatches() = 0;
    virtual std::vector<std::string> MatchMoves(const std::string& matchId) = 0;
    virtual std::optional<std::string> MatchStatus(const std::string& matchId) = 0;
    // The match's last stored form (kept after its end); nullopt for an unknown match.
    virtual std::optional<std::string> MatchStateText(const std::string& matchId) = 0;
    // The summary stored with the match's end (reason, winner, seats); nullopt for a match
    // that is unknown or has not ended.
    virtual std::optional<std::string> MatchResultText(const std::string& matchId) = 0;

    // Notes that `userId` sat in the match that ended at `endedAt`; once per player and match.
    virtual void AddPlayedMatch(const std::string& userId, const std::string& matchId,
                                std::int64_t endedAt) = 0;
    // Up to `limit` of the matches `userId` sat in, newest first (by end, then by id
    // descending); with `beforeEndedAt` > 0 only those that come after (`beforeEndedAt`,
    // `beforeMatchId`) in that order.
    virtual std::vector<PlayedMatch> PlayedMatches(const std::string& userId,
                                                   std::int64_t beforeEndedAt,
                                                   const std::string& beforeMatchId, int limit) = 0;

    // The rewarded private-room matches of a pair of accounts (`firstId` < `secondId`) on the
    // progression day `day`, other than `exceptMatchId`; AddPairMatch counts one, once.
    virtual int PairMatches(const std::string& firstId, const std::string& secondId,
                            std::int64_t day, const std::string& exceptMatchId) = 0;
    virtual void AddPairMatch(const std::string& firstId, const std::string& secondId,
                              std::int64_t day, const std::string& matchId) = 0;
};

}  // namespace velmora::server
