#pragma once

#include <string>

#include "protocol/card_sequence/match_replay_records.hpp"
#include "protocol/history_records.hpp"
#include "server/storage/match_storage.hpp"

namespace velmora::server {

// A page of the ended matches `userId` sat in, newest first, after `cursor` (empty for the
// newest), at most `limit` (1 to 20); ApiError invalid_argument for a cursor this server did
// not write or a limit out of range.
networking::MatchHistoryResponse MatchHistoryPage(MatchStorage& storage, const std::string& userId,
                                                  const std::string& cursor, int limit);

// An ended match `userId` sat in, to be played again; its summary's endedAt is left at 0 (the
// history row that led to it has it). ApiError match_not_found for a match that is
// unknown or that they did not sit in (one answer, so that ids cannot be probed), and
// match_running (409) for one still running, whose card seed stays secret.
networking::MatchReplayResponse MatchReplayFor(MatchStorage& storage, const std::string& userId,
                                               const std::string& matchId);

}  // namespace velmora::server
