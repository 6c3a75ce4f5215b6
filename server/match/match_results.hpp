#pragma once

#include <cstdint>
#include <string>

#include "server/economy/wallet_ledger.hpp"
#include "server/match/authoritative_match.hpp"
#include "server/match/match_rewards.hpp"
#include "server/progression/progression_rules.hpp"
#include "server/storage/storage.hpp"

namespace velmora::server {

// The rules a match's progress follows and the progression time of its end (the built-in
// rules and the end's own time when unset), and which matches earn rewards (all when unset).
struct MatchProgression {
    const ProgressionRules* Rules = nullptr;
    std::int64_t Now = 0;
    RewardLimits Limits{};
};

// Writes a finished match into the players' profiles (counts, streaks, the rating of ranked
// one-against-one matches) and closes its stored record. A match that earns rewards
// (MatchEarnsRewards) also gives experience, moves the players' progression (the day's
// missions, achievements, season XP, the victory chest; once per match) and pays their coins.
// Each seat's rating, experience and coin changes are written into `result`. Runs inside the
// caller's transaction.
void RecordMatchResult(Storage& storage, const std::string& matchId, MatchResult& result,
                       std::int64_t now, const MatchPayouts& payouts = {},
                       const MatchProgression& progression = {});

// Writes the loss of `userId`, who surrendered in a match that goes on, into their profile as
// the match's end would (a seat Recorded in `result` is left alone when it ends): whether it
// earns rewards is judged by the turns drawn so far (`result.Turns`) and every human seat of
// `result`. Their gains are written into their seat of `result`. Runs inside the caller's
// transaction.
void RecordSurrender(Storage& storage, const std::string& matchId, MatchResult& result,
                     const std::string& userId, std::int64_t now, const MatchPayouts& payouts = {},
                     const MatchProgression& progression = {});

}  // namespace velmora::server
