/*
 * Turns the end of a match, or one player's surrender in a match that goes on, into stored
 * profile, reward and history data. Both entry points first pair the human seats with their loaded
 * accounts and get one reward verdict for the whole match, then write each player's outcome from
 * it. A full end also settles the rating before the profiles are written, and closes the match
 * record last, because the stored summary reads the rating changes from the seats.
 */
#include "server/match/match_results.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "server/progression/progress_book.hpp"
#include "server/social/profile_rules.hpp"

namespace velmora::server {

namespace {

using Players = std::vector<std::pair<Account, SeatResult*>>;

// Pairs each human seat with a copy of its account, in seat order. A bot, a seat without a user or
// an unknown account is left out, so the result can be shorter than the seats. The pointers lead
// into `result.Seats`, which must not grow or shrink while they are in use.
Players PlayersOf(Storage& storage, MatchResult& result) {
    Players players;
    for (SeatResult& seat : result.Seats) {
        if (seat.ServerBot || seat.UserId.empty()) continue;
        if (auto account = storage.FindAccount(seat.UserId)) players.emplace_back(*account, &seat);
    }
    return players;
}

const ProgressionRules& RulesOf(const MatchProgression& progression) {
    return progression.Rules ? *progression.Rules : BuiltInProgressionRules();
}

// The progression time counts only together with its rules: with Rules unset, a Now that the
// caller filled in is ignored and the end's own time is used.
std::int64_t ProgressNow(const MatchProgression& progression, std::int64_t now) {
    return progression.Rules ? progression.Now : now;
}

// Asking is not free of effects: a rewarded private-room match is also counted for its pairs of
// players. Callers therefore ask once and use the verdict for every player they record.
bool Rewarded(Storage& storage, const std::string& matchId, const MatchResult& result,
              const Players& players, const MatchProgression& progression, std::int64_t now) {
    std::vector<std::string> userIds;
    for (const auto& [account, seat] : players) userIds.push_back(account.Id);
    return MatchEarnsRewards(storage, matchId, result.Turns, result.PrivateRoom, std::move(userIds),
                             progression.Limits, ProgressNow(progression, now));
}

// One player's outcome: the profile's counts, and for a match that earns rewards the experience,
// the coins and the progression.
void RecordPlayer(Storage& storage, const std::string& matchId, Account& account, SeatResult& seat,
                  bool rewarded, bool againstHuman, std::int64_t now, const MatchPayouts& payouts,
                  const MatchProgression& progression) {
    const int xpBefore = account.Xp;
    // The experience is read back as a difference, since ApplyOutcome changes the account in
    // place: 120 before and 150 after gives XpGained 30.
    ApplyOutcome(account, MatchOutcome{.Won = seat.Won,
                                       .Captures = seat.Captures,
                                       .FinishedPawns = seat.FinishedPawns,
                                       .Experience = rewarded});
    seat.XpGained = account.Xp - xpBefore;
    // Stored before the reward check, so that a match too short to pay still counts in the
    // profile. Coins and progression below are skipped for it.
    storage.UpdateStats(account);
    if (!rewarded) return;
    seat.Coins = PayMatch(storage, matchId, account.Id, seat.Won, payouts, now);
    const progress::SeatCounts counts{.Won = seat.Won,
                                      .Captures = seat.Captures,
                                      .FinishedPawns = seat.FinishedPawns,
                                      .Sixes = seat.Sixes,
                                      .AgainstHuman = againstHuman};
    progress::CountMatch(storage, RulesOf(progression), matchId, account.Id, counts,
                         ProgressNow(progression, now));
}

// The summary stored with the match's end: what the seats' history rows show.
std::string ResultSummary(const MatchResult& result) {
    nlohmann::json seats = nlohmann::json::array();
    for (const SeatResult& seat : result.Seats) {
        seats.push_back({{"userId", seat.UserId},
                         {"color", seat.Color},
                         {"team", seat.Team},
                         {"won", seat.Won},
                         {"bot", seat.ServerBot},
                         {"ratingChange", seat.RatingChange}});
    }
    return nlohmann::json{{"reason", result.Reason},         {"winnerColor", result.WinnerColor},
                          {"winnerTeam", result.WinnerTeam}, {"ranked", result.Ranked},
                          {"moves", result.Moves},           {"seats", std::move(seats)}}
        .dump();
}

// Closes the match's record and enters it into the history of every player who sat in it.
void FinishRecord(Storage& storage, const std::string& matchId, const std::string& status,
                  const MatchResult& result, std::int64_t now) {
    storage.FinishMatch(matchId, status, ResultSummary(result), now);
    for (const SeatResult& seat : result.Seats) {
        // Goes by the seat, not by the loaded accounts, so a player whose account was not found
        // still gets a history row.
        if (!seat.ServerBot && !seat.UserId.empty())
            storage.AddPlayedMatch(seat.UserId, matchId, now);
    }
}

}  // namespace

void RecordMatchResult(Storage& storage, const std::string& matchId, MatchResult& result,
                       std::int64_t now, const MatchPayouts& payouts,
                       const MatchProgression& progression) {
    // An abandoned match is closed and listed in the history, but leaves ratings, counts and
    // rewards untouched.
    if (result.Reason == "abandoned") {
        FinishRecord(storage, matchId, "abandoned", result, now);
        return;
    }
    Players players = PlayersOf(storage, result);
    // A rating moves only with exactly two seats, both held by known accounts, and exactly one
    // winner. A bot in either seat, or two seats with the same Won value, leaves the ratings as
    // they were.
    const bool rated = result.Ranked && players.size() == 2 && result.Seats.size() == 2 &&
                       players[0].second->Won != players[1].second->Won;
    if (rated) {
        auto& [first, firstSeat] = players[0];
        auto& [second, secondSeat] = players[1];
        Account& winner = firstSeat->Won ? first : second;
        Account& loser = firstSeat->Won ? second : first;
        // Both new ratings come from the two old ones, and the seats get their differences before
        // the accounts are overwritten. A winner going from 1200 to 1216 gets a RatingChange of
        // 16, while the loser's change is taken from their own old rating.
        const RatingChange change = EloAfterWin(winner.Rating, loser.Rating);
        (firstSeat->Won ? firstSeat : secondSeat)->RatingChange = change.Winner - winner.Rating;
        (firstSeat->Won ? secondSeat : firstSeat)->RatingChange = change.Loser - loser.Rating;
        winner.Rating = change.Winner;
        loser.Rating = change.Loser;
    }
    // Judged over all players, including those already recorded, so an earlier surrender does not
    // shrink the set of pairs that the limit looks at.
    const bool rewarded = Rewarded(storage, matchId, result, players, progression, now);
    for (auto& [account, seat] : players) {
        // This player's loss went into the profile when they surrendered; writing it again would
        // count the match twice.
        if (seat->Recorded) continue;
        RecordPlayer(storage, matchId, account, *seat, rewarded, players.size() > 1, now, payouts,
                     progression);
    }
    FinishRecord(storage, matchId, "finished", result, now);
}

// Takes the same path as a match's end for one player, but leaves the match record open and the
// other profiles alone. It does not set Recorded on the seat: the caller has to, or
// RecordMatchResult will write this player again.
void RecordSurrender(Storage& storage, const std::string& matchId, MatchResult& result,
                     const std::string& userId, std::int64_t now, const MatchPayouts& payouts,
                     const MatchProgression& progression) {
    Players players = PlayersOf(storage, result);
    const bool rewarded = Rewarded(storage, matchId, result, players, progression, now);
    for (auto& [account, seat] : players) {
        if (account.Id != userId) continue;
        // The match has no winner yet, so the loss is set here before the outcome is read from the
        // seat.
        seat->Won = false;
        RecordPlayer(storage, matchId, account, *seat, rewarded, players.size() > 1, now, payouts,
                     progression);
    }
}

}  // namespace velmora::server
