/*
 * Holds copies of the current tournaments and drives them from opening to completion. A tick finds
 * what is due and submits it to the storage worker; the continuation hands the resulting
 * tournament to Apply, which replaces the held copy and has missing matches created in the hub.
 * Registrations take the same route and then answer the caller, while match ends enter through
 * RecordEnd inside the transaction that stores them. The flags opening_ and starting_ mark
 * submitted work, so that later ticks do not submit it twice. Load has to come first: over an
 * empty map a tick could find an opening due although storage already holds an open tournament.
 */
#include "server/tournaments/tournament_engine.hpp"

#include <spdlog/spdlog.h>

#include <memory>

#include "server/api/api_context.hpp"
#include "server/common/api_error.hpp"
#include "server/match/rpc_answers.hpp"
#include "server/tournaments/tournament_book.hpp"

namespace velmora::server {

TournamentEngine::TournamentEngine(const TournamentRules& rules, DbWorker& db, GameHub& hub,
                                   const ProgressionClock& clock)
    : rules_(rules), db_(db), hub_(hub), clock_(clock) {}

void TournamentEngine::Load() {
    std::vector<std::string> stored;
    db_.RunNow([&](Storage& storage) { stored = storage.CurrentTournaments(); });
    // Goes through Apply rather than a plain insert, so that the match index is filled too and a
    // live game whose match the hub did not restore gets one.
    for (const std::string& state : stored) Apply(TournamentFromText(state));
    // A server that starts with a tournament due opens it before it takes its first call.
    if (const std::int64_t now = clock_.Now(); DueToOpen(now)) {
        std::optional<Tournament> opened;
        db_.RunCommitted(
            [&](Storage& storage) { opened = tournament::Open(storage, rules_, now); });
        Apply(*opened);
    }
}

void TournamentEngine::Apply(const Tournament& tournament, bool ensureMatches) {
    const auto known = current_.find(tournament.Id);
    // Results can arrive after a newer state was applied. With revision 5 held, a 4 or another 5
    // is dropped and only a 6 or later replaces it; an unknown id is always taken.
    if (known != current_.end() && known->second.Revision >= tournament.Revision) return;
    // From here on the work uses the stored copy, not the argument, so the reference stays tied to
    // the map entry.
    const Tournament& kept = current_[tournament.Id] = tournament;
    for (const TournamentGame& game : kept.Games) {
        if (game.Status == kGameLive) {
            // Only live games are indexed, so Owns claims a match until the revision in which its
            // game is decided has been applied.
            tournamentOf_[game.MatchId] = kept.Id;
        } else {
            tournamentOf_.erase(game.MatchId);
        }
    }
    if (ensureMatches) EnsureMatches(kept);
}

// Every live game has its match: the one the hub restored after a restart, else a new one
// under the game's match id, whose join time starts now.
void TournamentEngine::EnsureMatches(const Tournament& tournament) {
    if (tournament.Status != kTournamentRunning) return;
    for (const TournamentGame& game : tournament.Games) {
        // The HasMatch test makes this repeatable: each applied revision of a running tournament
        // passes here, and games that already have a match are left alone.
        if (game.Status != kGameLive || hub_.HasMatch(game.MatchId)) continue;
        std::vector<SeatAssignment> seats;
        for (const std::string& userId : {game.PlayerA, game.PlayerB}) {
            const TournamentEntrant* entrant = tournament.Entrant(userId);
            // The user id stands in for the name when the game's player is not among the entrants.
            seats.push_back({userId, entrant ? entrant->Username : userId, false});
        }
        hub_.CreateOwnedMatch(game.MatchId, std::move(seats), tournament.JoinTimeoutSeconds);
        spdlog::info("event=tournament_game_open tournament={} game={} match={}", tournament.Id,
                     game.Id, game.MatchId);
    }
}

void TournamentEngine::Tick() {
    const std::int64_t now = clock_.Now();
    MaybeOpen(now);
    std::vector<std::string> due;
    for (auto it = current_.begin(); it != current_.end();) {
        const Tournament& t = it->second;
        // A starting tournament is due at once, an advancing one only after the last results were
        // shown: with StatusSince 1000 and 30 display seconds, from 1030 on.
        const bool waiting =
            t.Status == kTournamentStarting || (t.Status == kTournamentAdvancing &&
                                                now >= t.StatusSince + rules_.ResultDisplaySeconds);
        if (waiting && starting_.count(t.Id) == 0) due.push_back(t.Id);
        // A completed tournament is kept while its result is shown; the newest always.
        const bool shownOver =
            t.Status == kTournamentCompleted && now >= t.CompletedAt + rules_.ResultDisplaySeconds;
        bool newer = false;
        // Looks for a later completed tournament, because only that allows this one to go. Running
        // or open tournaments do not count, so the last finished result stays available to Shown.
        for (const auto& [id, other] : current_) {
            newer =
                newer || (other.Status == kTournamentCompleted && other.CreatedAt > t.CreatedAt);
        }
        // Erasing yields the next iterator, and `t` dangles after it, so nothing may use `t` below
        // this line.
        it = shownOver && newer ? current_.erase(it) : std::next(it);
    }
    // Rounds are submitted after the walk, so current_ is not iterated while StartRound does its
    // work.
    for (const std::string& id : due) StartRound(id);
}

bool TournamentEngine::DueToOpen(std::int64_t now) const {
    if (!rules_.Active) return false;
    const Tournament* newest = nullptr;
    for (const auto& [id, t] : current_) {
        // One tournament in registration blocks a new opening under every schedule, so at most one
        // is opened for registration at a time.
        if (t.Status == kTournamentRegistration) return false;
        if (!newest || t.CreatedAt > newest->CreatedAt) newest = &t;
    }
    switch (rules_.Schedule) {
        case TournamentSchedule::WhenFull:
            return true;
        case TournamentSchedule::AfterCompletion:
            for (const auto& [id, t] : current_) {
                if (t.Status != kTournamentCompleted) return false;
            }
            // Every held tournament is completed at this point. With none held it opens at once;
            // otherwise it waits out the newest one's display time.
            return !newest || now >= newest->CompletedAt + rules_.ResultDisplaySeconds;
        case TournamentSchedule::AtTimes: {
            const std::int64_t opening = rules_.LatestOpeningAtOrBefore(now);
            // Each scheduled time opens at most one tournament: one created at or after the 12:00
            // opening stops further openings until the next time of day is reached. One created
            // before it does not, unless it is still in registration.
            return opening > 0 && (!newest || newest->CreatedAt < opening);
        }
    }
    return false;
}

void TournamentEngine::MaybeOpen(std::int64_t now) {
    if (opening_ || !DueToOpen(now)) return;
    opening_ = true;
    db_.Submit(
        [this, now](Storage& storage) -> DbWorker::Continuation {
            // This part runs on the storage thread and leaves the engine's maps and flags alone;
            // those change only in the continuation it returns.
            Tournament opened = tournament::Open(storage, rules_, now);
            return [this, opened = std::move(opened)] {
                opening_ = false;
                spdlog::info("event=tournament_open tournament={}", opened.Id);
                Apply(opened);
            };
        },
        [this] { opening_ = false; });
}

void TournamentEngine::StartRound(const std::string& tournamentId) {
    // Set before submitting: the held copy keeps its waiting status until the result is applied,
    // and each tick in between would otherwise list it as due again.
    starting_.insert(tournamentId);
    db_.Submit(
        [this, tournamentId, now = clock_.Now()](Storage& storage) -> DbWorker::Continuation {
            auto started = tournament::StartNextRound(storage, tournamentId, now);
            return [this, tournamentId, started = std::move(started)] {
                starting_.erase(tournamentId);
                // No round was started, so the held copy stays as it is. The mark is already gone,
                // and a later tick may submit it again if it still looks due.
                if (!started) return;
                spdlog::info("event=tournament_round tournament={} round={}", started->Id,
                             started->CurrentRound);
                Apply(*started);
            };
        },
        [this, tournamentId] { starting_.erase(tournamentId); });
}

const Tournament* TournamentEngine::Shown(const std::string& userId, std::int64_t now) const {
    const Tournament *own = nullptr, *open = nullptr, *newest = nullptr;
    for (const auto& [id, t] : current_) {
        const auto newer = [&t](const Tournament* than) {
            return !than || t.CreatedAt > than->CreatedAt;
        };
        // Limits only the user's own tournament: once its display time is over, the open one takes
        // precedence, though the old one can still come back as the newest.
        const bool resultShown =
            t.Status != kTournamentCompleted || now < t.CompletedAt + rules_.ResultDisplaySeconds;
        if (t.Entrant(userId) && resultShown && newer(own)) own = &t;
        if (t.Status == kTournamentRegistration && newer(open)) open = &t;
        if (newer(newest)) newest = &t;
    }
    return own ? own : open ? open : newest;
}

bool TournamentEngine::InUnfinished(const std::string& userId) const {
    for (const auto& [id, t] : current_) {
        if (t.Status != kTournamentCompleted && t.Entrant(userId)) return true;
    }
    return false;
}

networking::TournamentStatusResponse TournamentEngine::Status(const std::string& userId) const {
    networking::TournamentStatusResponse answer{
        .userId = userId,
        .config = networking::TournamentConfigSnapshot{
            .version = rules_.Version,
            .title = rules_.Title,
            .capacity = rules_.Capacity,
            .entryCoins = static_cast<std::int32_t>(rules_.EntryCoins),
            .championCoins = static_cast<std::int32_t>(rules_.ChampionCoins),
            .championGems = static_cast<std::int32_t>(rules_.ChampionGems),
            .resultDisplaySeconds = rules_.ResultDisplaySeconds,
            .active = rules_.Active}};
    const Tournament* shown = Shown(userId, clock_.Now());
    if (shown == nullptr) return answer;
    answer.tournament = Snapshot(*shown);
    answer.registered = shown->Entrant(userId) != nullptr;
    // Mirrors the conditions the held copies can show. InUnfinished covers the other tournaments,
    // since several may run side by side and a user still in one is not offered another.
    answer.canRegister = shown->Status == kTournamentRegistration && !answer.registered &&
                         !shown->Full() && !InUnfinished(userId);
    // The match id is given out only while the hub really has the match, so a client is not sent
    // to one that is yet to be created or already gone.
    if (const TournamentGame* game = shown->LiveGameOf(userId);
        game && shown->Status == kTournamentRunning && hub_.HasMatch(game->MatchId)) {
        answer.myMatchId = game->MatchId;
        answer.myGameId = game->Id;
    }
    return answer;
}

void TournamentEngine::Act(const std::string& userId, Respond respond,
                           std::function<Tournament(Storage&, std::int64_t)> act) {
    // Both the continuation and the failure callback need the responder, so they share one instead
    // of each taking it by move.
    auto shared = std::make_shared<Respond>(std::move(respond));
    db_.Submit(
        [this, userId, shared, act = std::move(act),
         now = clock_.Now()](Storage& storage) -> DbWorker::Continuation {
            try {
                Tournament changed = act(storage, now);
                // The entry fee moved the wallet: the answer carries the balance it left.
                std::optional<networking::WalletSnapshot> wallet;
                if (const auto account = storage.FindAccount(userId)) wallet = WalletOf(*account);
                return [this, userId, shared, changed = std::move(changed), wallet] {
                    // Applied before Status is built, so that the answer already contains the
                    // change. If a newer revision is held by then, the answer shows that one.
                    Apply(changed);
                    networking::TournamentStatusResponse answer = Status(userId);
                    answer.wallet = wallet;
                    (*shared)(RecordResponse(answer));
                };
            } catch (const ApiError& error) {
                // A refusal by the rules becomes an ordinary error answer, with its text copied
                // now because the exception is gone when the continuation runs. Other exceptions
                // are not caught here.
                return [shared, response = ErrorResponse(error.Status(), error.Code(),
                                                         error.what())]() mutable {
                    (*shared)(std::move(response));
                };
            }
        },
        [shared] { (*shared)(ErrorResponse(500, "internal", "The server failed.")); });
}

void TournamentEngine::Register(const std::string& userId, const std::string& username,
                                Respond respond) {
    if (!rules_.Active) {
        return respond(ErrorResponse(409, "registration_closed", "Registration is closed."));
    }
    Act(userId, std::move(respond), [this, userId, username](Storage& storage, std::int64_t now) {
        // The name is looked up together with the registration, so the entrant gets the display
        // name stored at that moment; the caller's username serves when there is no account or its
        // display name is empty.
        const auto account = storage.FindAccount(userId);
        const std::string shown =
            account && !account->DisplayName.empty() ? account->DisplayName : username;
        return tournament::Register(storage, rules_, userId, shown, now);
    });
}

void TournamentEngine::Unregister(const std::string& userId, Respond respond) {
    Act(userId, std::move(respond), [userId](Storage& storage, std::int64_t now) {
        return tournament::Unregister(storage, userId, now);
    });
}

bool TournamentEngine::Owns(const std::string& matchId) const {
    return tournamentOf_.count(matchId) != 0;
}

std::function<void()> TournamentEngine::RecordEnd(Storage& storage, const OwnedMatchEnd& end) {
    GameEnd game{.Reason = end.Reason, .WinnerUserId = end.WinnerUserId, .Started = end.Started};
    for (const auto& [userId, finished] : end.FinishedPawns) game.FinishedPawns[userId] = finished;
    return [this, matchId = end.MatchId,
            ended = tournament::RecordGameEnd(storage, end.MatchId, game, end.Now)] {
        EndStored(matchId, ended);
    };
}

void TournamentEngine::EndStored(const std::string& matchId,
                                 const std::optional<Tournament>& ended) {
    if (!ended) return;
    const TournamentGame* game = ended->GameOfMatch(matchId);
    spdlog::info("event=tournament_game_end tournament={} match={} winner={} status={}", ended->Id,
                 matchId, game ? game->WinnerUserId : "", ended->Status);
    // No matches are made here because the hub is still inside the ending match. The next round's
    // matches come later, when a tick starts that round and applies it.
    Apply(*ended, false);
}

}  // namespace velmora::server
