/*
 * Takes a tournament from registration through its rounds to the champion's prize. An act on an
 * existing tournament parses the stored text, changes that working copy and writes it back with
 * Save, so an exception before Save leaves the stored state as it was. Status is the gate between
 * acts: registration becomes starting when the last seat goes, StartNextRound makes it running,
 * and RecordGameEnd makes it advancing, or completed after the last round. StartNextRound also
 * links each match to its tournament, which is how RecordGameEnd finds the way back.
 */
#include "server/tournaments/tournament_book.hpp"

#include <array>

#include "base/secure_random.hpp"
#include "server/common/api_error.hpp"
#include "server/common/secure_random.hpp"
#include "server/economy/wallet_ledger.hpp"
#include "server/progression/progress_book.hpp"

namespace velmora::server::tournament {
namespace {

// A number 0 to bound-1 from the secure source, without the bias of a plain modulo.
std::uint32_t SecureUniform(std::uint32_t bound) {
    // A multiple of bound, so that below it every remainder is equally likely. For bound 10 the
    // limit is 4294967290, and a draw from 4294967290 to 4294967295 is thrown away and repeated.
    // The bound must be at least 1.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    for (;;) {
        std::array<std::uint8_t, 4> bytes{};
        engine::FillSecureRandom(bytes);
        const std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) << 24 |
                                    static_cast<std::uint32_t>(bytes[1]) << 16 |
                                    static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
        if (value < limit) return value % bound;
    }
}

// Call this after the last change to t: it raises the revision and stores the whole tournament, so
// later changes to t are not kept.
void Save(Storage& storage, Tournament& t, std::int64_t now) {
    ++t.Revision;
    storage.SaveTournament(t.Id, t.Status, TournamentText(t), now);
}

Tournament Load(Storage& storage, const std::string& id) {
    const auto state = storage.TournamentState(id);
    if (!state) throw ApiError::NotFound("tournament_not_found", "No such tournament.");
    return TournamentFromText(*state);
}

void MoveTo(Tournament& t, std::string_view status, std::int64_t now) {
    t.Status = status;
    t.StatusSince = now;
}

// The user's registration count ends the key, so that leaving and joining again is charged anew:
// the keys end in entry:1, refund:1, entry:2. The at() throws for a user with no count, so
// Register raises it before asking for a key.
std::string FeeKey(const Tournament& t, const std::string& userId, std::string_view act) {
    return "tournament:" + t.Id + ":" + userId + ":" + std::string(act) + ":" +
           std::to_string(t.Registrations.at(userId));
}

// Playing, or waiting for the end of, a tournament that has not completed.
bool InUnfinishedTournament(Storage& storage, const std::string& userId) {
    for (const std::string& state : storage.CurrentTournaments()) {
        const Tournament t = TournamentFromText(state);
        // CurrentTournaments also returns the newest completed tournament, which must not keep its
        // entrants from joining another.
        if (t.Status != kTournamentCompleted && t.Entrant(userId)) return true;
    }
    return false;
}

std::string DecisionOf(const GameEnd& end) {
    if (end.Reason == "forfeit") return "forfeit";
    // A match abandoned before it started is a no-show. Reasons other than forfeit and abandoned
    // count as played.
    if (end.Reason == "abandoned") return end.Started ? "abandoned" : "no_show";
    return "played";
}

// Posts the prizes at once but changes only the copy of the tournament; the caller must Save it in
// the same transaction.
void Complete(Storage& storage, Tournament& t, const std::string& champion, std::int64_t now) {
    t.ChampionUserId = champion;
    t.CompletedAt = now;
    MoveTo(t, kTournamentCompleted, now);
    const std::string key = "tournament:" + t.Id + ":champion";
    PostToWallet(storage, champion, kCoins, t.ChampionCoins, LedgerReason::TournamentPrize, key,
                 now);
    PostToWallet(storage, champion, kGems, t.ChampionGems, LedgerReason::TournamentPrize, key, now);
    progress::GrantChest(storage, champion, "tournament");
    storage.AddTournamentWin(champion);
}

}  // namespace

Tournament Open(Storage& storage, const TournamentRules& rules, std::int64_t now) {
    if (const auto open = storage.TournamentInRegistration()) return TournamentFromText(*open);
    Tournament t;
    t.Id = "t_" + RandomHex(8);
    t.Title = rules.Title;
    t.Capacity = rules.Capacity;
    t.RulesVersion = rules.Version;
    t.EntryCoins = rules.EntryCoins;
    t.ChampionCoins = rules.ChampionCoins;
    t.ChampionGems = rules.ChampionGems;
    t.JoinTimeoutSeconds = rules.JoinTimeoutSeconds;
    t.CreatedAt = now;
    MoveTo(t, kTournamentRegistration, now);
    Save(storage, t, now);
    return t;
}

Tournament Register(Storage& storage, const TournamentRules& rules, const std::string& userId,
                    const std::string& username, std::int64_t now) {
    if (InUnfinishedTournament(storage, userId)) {
        throw ApiError(409, "already_registered", "You are already registered.");
    }
    const auto open = storage.TournamentInRegistration();
    if (!open) {
        // Only a full tournament leaves registration before it completes.
        const std::vector<std::string> current = storage.CurrentTournaments();
        // The list is oldest first, so back() is the newest tournament.
        if (!current.empty() && TournamentFromText(current.back()).Status != kTournamentCompleted)
            throw ApiError(409, "tournament_full", "The tournament is full.");
        throw ApiError(409, "registration_closed", "Registration is closed.");
    }
    Tournament t = TournamentFromText(*open);
    ++t.Registrations[userId];
    const LedgerPosting fee =
        PostToWallet(storage, userId, kCoins, -t.EntryCoins, LedgerReason::TournamentEntry,
                     FeeKey(t, userId, "entry"), now);
    if (fee == LedgerPosting::Insufficient) {
        throw ApiError(409, "insufficient_funds", "Not enough coins for the entry fee.");
    }
    // The seed stays 0 until the last seat is taken and SeedEntrants deals the seeds.
    t.Entrants.push_back({userId, username, now, 0});
    if (t.Full()) {
        SeedEntrants(t, SecureUniform);
        t.StartedAt = now;
        MoveTo(t, kTournamentStarting, now);
    }
    Save(storage, t, now);
    // This has to follow the Save: until the starting status is stored, Open would find this same
    // tournament in registration and return it instead of making a new one.
    if (t.Full() && rules.Schedule == TournamentSchedule::WhenFull && rules.Active) {
        Open(storage, rules, now);
    }
    return t;
}

Tournament Unregister(Storage& storage, const std::string& userId, std::int64_t now) {
    std::optional<Tournament> mine;
    for (const std::string& state : storage.CurrentTournaments()) {
        Tournament t = TournamentFromText(state);
        if (t.Status != kTournamentCompleted && t.Entrant(userId)) mine = std::move(t);
    }
    if (!mine) throw ApiError(409, "not_registered", "You are not registered.");
    Tournament& t = *mine;
    // Past registration the bracket is seeded, and later rounds are built on its entrants, so a
    // seat can no longer be given up.
    if (t.Status != kTournamentRegistration) {
        throw ApiError(409, "tournament_started",
                       "The tournament has started; you cannot leave it.");
    }
    // Registrations keeps its count when the entrant goes, so the refund key carries the same
    // number as the entry it pays back.
    std::erase_if(t.Entrants, [&](const TournamentEntrant& e) { return e.UserId == userId; });
    PostWithinLargest(storage, userId, kCoins, t.EntryCoins, LedgerReason::TournamentRefund,
                      FeeKey(t, userId, "refund"), now);
    Save(storage, t, now);
    return t;
}

std::optional<Tournament> StartNextRound(Storage& storage, const std::string& tournamentId,
                                         std::int64_t now) {
    Tournament t = Load(storage, tournamentId);
    // A repeated call finds the tournament running and changes nothing, so a round is not paired
    // twice.
    if (t.Status != kTournamentStarting && t.Status != kTournamentAdvancing) return std::nullopt;
    ++t.CurrentRound;
    // PairRound returns a vector of its own, so t.Games can grow inside this loop.
    for (TournamentGame& game : PairRound(t, t.CurrentRound, [] { return RandomHex(12); })) {
        storage.LinkTournamentMatch(game.MatchId, t.Id);
        t.Games.push_back(std::move(game));
    }
    MoveTo(t, kTournamentRunning, now);
    Save(storage, t, now);
    return t;
}

std::optional<Tournament> RecordGameEnd(Storage& storage, const std::string& matchId,
                                        const GameEnd& end, std::int64_t now) {
    const auto tournamentId = storage.TournamentOfMatch(matchId);
    if (!tournamentId) return std::nullopt;
    Tournament t = Load(storage, *tournamentId);
    TournamentGame* game = nullptr;
    for (TournamentGame& candidate : t.Games) {
        if (candidate.MatchId == matchId) game = &candidate;
    }
    // A second report of the same match finds its game completed and stops here, before a winner
    // could be changed or a prize posted again.
    if (game == nullptr || game->Status != kGameLive) return std::nullopt;
    game->WinnerUserId = DecideWinner(*game, end);
    game->Decision = DecisionOf(end);
    game->Status = kGameCompleted;
    const std::string winner = game->WinnerUserId;
    // While other games of the round are live, only this result is saved. With a capacity of 8,
    // Rounds() is 3: the last result of round 1 or 2 leads to advancing, and that of round 3
    // completes the tournament with its winner as champion.
    if (RoundDecided(t, t.CurrentRound)) {
        if (t.CurrentRound >= t.Rounds()) {
            Complete(storage, t, winner, now);
        } else {
            MoveTo(t, kTournamentAdvancing, now);
        }
    }
    Save(storage, t, now);
    return t;
}

}  // namespace velmora::server::tournament
