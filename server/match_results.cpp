/*
 * Settles a match that has ended: ratings, statistics, coins and mission progress for the players,
 * then the stored match record. Accounts are loaded as copies, changed in memory and written back
 * one by one, while the gains are noted in the caller's seats. Ratings are changed before the
 * statistics are stored, so one update per account carries both. An abandoned match is closed
 * without touching an account.
 */
#include "server/match_results.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "server/profile_rules.hpp"
#include "server/progress_book.hpp"

namespace velmora::server {

void RecordMatchResult(Storage& storage, const std::string& matchId, MatchResult& result,
                       std::int64_t now, const MatchPayouts& payouts,
                       const MatchProgression& progression) {
    nlohmann::json seats = nlohmann::json::array();
    for (const SeatResult& seat : result.Seats) {
        seats.push_back({{"userId", seat.UserId},
                         {"color", seat.Color},
                         {"team", seat.Team},
                         {"won", seat.Won},
                         {"bot", seat.ServerBot}});
    }
    const std::string summary =
        nlohmann::json{{"reason", result.Reason},         {"winnerColor", result.WinnerColor},
                       {"winnerTeam", result.WinnerTeam}, {"ranked", result.Ranked},
                       {"moves", result.Moves},           {"seats", std::move(seats)}}
            .dump();
    // Returns before any account is loaded, so the seats keep the rating, experience and coin
    // values they came with.
    if (result.Reason == "abandoned") {
        storage.FinishMatch(matchId, "abandoned", summary, now);
        return;
    }
    // Pairs a copy of the account with a pointer into result.Seats, so that vector must not grow
    // while the pairs are in use.
    std::vector<std::pair<Account, SeatResult*>> players;
    for (SeatResult& seat : result.Seats) {
        if (seat.ServerBot || seat.UserId.empty()) continue;
        if (auto account = storage.FindAccount(seat.UserId)) players.emplace_back(*account, &seat);
    }
    // Needs two seats, both with a stored account, and exactly one winner. If both or neither won,
    // the ratings stay as they are.
    const bool rated = result.Ranked && players.size() == 2 && result.Seats.size() == 2 &&
                       players[0].second->Won != players[1].second->Won;
    if (rated) {
        auto& [first, firstSeat] = players[0];
        auto& [second, secondSeat] = players[1];
        Account& winner = firstSeat->Won ? first : second;
        Account& loser = firstSeat->Won ? second : first;
        const RatingChange change = EloAfterWin(winner.Rating, loser.Rating);
        (firstSeat->Won ? firstSeat : secondSeat)->RatingChange = change.Winner - winner.Rating;
        (firstSeat->Won ? secondSeat : firstSeat)->RatingChange = change.Loser - loser.Rating;
        // Overwritten only now, because the seat changes above are differences from the old
        // ratings: 1200 becoming 1216 is noted as 16.
        winner.Rating = change.Winner;
        loser.Rating = change.Loser;
    }
    const ProgressionRules& rules =
        progression.Rules ? *progression.Rules : BuiltInProgressionRules();
    // Passed-in rules come with their own clock; the built-in ones use the match's time. Coins and
    // the match record use now in both cases.
    const std::int64_t progressNow = progression.Rules ? progression.Now : now;
    std::vector<std::string> userIds;
    for (const auto& [account, seat] : players) userIds.push_back(account.Id);
    const bool rewarded = MatchEarnsRewards(storage, matchId, result.Turns, result.PrivateRoom,
                                            std::move(userIds), progression.Limits, progressNow);
    for (auto& [account, seat] : players) {
        const int xpBefore = account.Xp;
        ApplyOutcome(account, MatchOutcome{.Won = seat->Won,
                                           .Captures = seat->Captures,
                                           .FinishedPawns = seat->FinishedPawns,
                                           .Experience = rewarded});
        seat->XpGained = account.Xp - xpBefore;
        storage.UpdateStats(account);
        // An unrewarded match still counts in the statistics stored above, but brings no coins and
        // no mission progress.
        if (!rewarded) continue;
        seat->Coins = PayMatch(storage, matchId, account.Id, seat->Won, payouts, now);
        const progress::SeatCounts counts{.Won = seat->Won,
                                          .Captures = seat->Captures,
                                          .FinishedPawns = seat->FinishedPawns,
                                          .Sixes = seat->Sixes,
                                          .AgainstHuman = players.size() > 1};
        progress::CountMatch(storage, rules, matchId, account.Id, counts, progressNow);
    }
    storage.FinishMatch(matchId, "finished", summary, now);
}

}  // namespace velmora::server
