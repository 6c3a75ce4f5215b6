#pragma once

#include <cstdint>
#include <string>

#include "server/authoritative_match.hpp"
#include "server/storage.hpp"
#include "server/wallet_ledger.hpp"

namespace velmora::server {

// Writes a finished match into the players' profiles (counts, streaks, experience,
// the rating of ranked one-against-one matches, today's missions), pays the players'
// coins and closes its stored record, writing each seat's rating and experience changes
// into `result`. Runs inside the caller's transaction.
void RecordMatchResult(Storage& storage, const std::string& matchId, MatchResult& result,
                       std::int64_t now, const MatchPayouts& payouts = {});

}  // namespace velmora::server
