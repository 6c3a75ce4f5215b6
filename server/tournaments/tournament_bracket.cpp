/*
 * Holds the rules of the knockout bracket and the two forms a tournament is turned into, JSON text
 * for storage and a snapshot for the network. Nothing here touches storage; callers pass in a
 * Tournament and save it themselves. SeedEntrants shuffles the seeds once, PairRound builds a
 * round from the seeds or from the previous round's winners, DecideWinner settles a game, and
 * RoundDecided tells when the next round may be paired. Randomness and new ids come in as
 * functions, so the same inputs give the same bracket.
 */
#include "server/tournaments/tournament_bracket.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <numeric>

namespace velmora::server {
namespace {

using nlohmann::json;

json EntrantJson(const TournamentEntrant& e) {
    return {
        {"userId", e.UserId}, {"username", e.Username}, {"joinedAt", e.JoinedAt}, {"seed", e.Seed}};
}

json GameJson(const TournamentGame& g) {
    return {{"id", g.Id},           {"round", g.Round},         {"slot", g.Slot},
            {"playerA", g.PlayerA}, {"playerB", g.PlayerB},     {"matchId", g.MatchId},
            {"status", g.Status},   {"winner", g.WinnerUserId}, {"decision", g.Decision}};
}

// Returns nullptr for a missing slot, which PairRound uses as the end of a round.
const TournamentGame* FindGame(const Tournament& t, int round, int slot) {
    for (const TournamentGame& game : t.Games) {
        if (game.Round == round && game.Slot == slot) return &game;
    }
    return nullptr;
}

}  // namespace

// The pointer leads into Entrants, so adding or erasing an entrant can leave it dangling. The
// lookups into Games below have the same limit.
const TournamentEntrant* Tournament::Entrant(std::string_view userId) const {
    for (const TournamentEntrant& entrant : Entrants) {
        if (entrant.UserId == userId) return &entrant;
    }
    return nullptr;
}

// Counts halvings until one player is left: 8, 4, 2, 1 gives 3 rounds. A capacity of 1 or less
// gives 0.
int Tournament::Rounds() const {
    int rounds = 0;
    for (int players = Capacity; players > 1; players /= 2) ++rounds;
    return rounds;
}

const TournamentGame* Tournament::GameOfMatch(std::string_view matchId) const {
    for (const TournamentGame& game : Games) {
        if (game.MatchId == matchId) return &game;
    }
    return nullptr;
}

// A completed game does not count, so a player who waits for the next round gets nullptr.
const TournamentGame* Tournament::LiveGameOf(std::string_view userId) const {
    for (const TournamentGame& game : Games) {
        if (game.Status == kGameLive && (game.PlayerA == userId || game.PlayerB == userId)) {
            return &game;
        }
    }
    return nullptr;
}

// The keys written here and in the two helpers above are those TournamentFromText asks for; a key
// renamed on one side alone makes stored tournaments unreadable.
std::string TournamentText(const Tournament& t) {
    json entrants = json::array(), games = json::array();
    for (const TournamentEntrant& e : t.Entrants) entrants.push_back(EntrantJson(e));
    for (const TournamentGame& g : t.Games) games.push_back(GameJson(g));
    return json{{"id", t.Id},
                {"title", t.Title},
                {"status", t.Status},
                {"revision", t.Revision},
                {"capacity", t.Capacity},
                {"rulesVersion", t.RulesVersion},
                {"entryCoins", t.EntryCoins},
                {"championCoins", t.ChampionCoins},
                {"championGems", t.ChampionGems},
                {"joinTimeoutSeconds", t.JoinTimeoutSeconds},
                {"currentRound", t.CurrentRound},
                {"champion", t.ChampionUserId},
                {"createdAt", t.CreatedAt},
                {"startedAt", t.StartedAt},
                {"completedAt", t.CompletedAt},
                {"statusSince", t.StatusSince},
                {"entrants", std::move(entrants)},
                {"games", std::move(games)},
                {"registrations", t.Registrations}}
        .dump();
}

// Throws on malformed JSON and, through at(), on a missing key. A field added here is therefore
// missing from tournaments already stored and needs a fallback for them.
Tournament TournamentFromText(std::string_view text) {
    const json data = json::parse(text);
    Tournament t;
    t.Id = data.at("id");
    t.Title = data.at("title");
    t.Status = data.at("status");
    t.Revision = data.at("revision");
    t.Capacity = data.at("capacity");
    t.RulesVersion = data.at("rulesVersion");
    t.EntryCoins = data.at("entryCoins");
    t.ChampionCoins = data.at("championCoins");
    t.ChampionGems = data.at("championGems");
    t.JoinTimeoutSeconds = data.at("joinTimeoutSeconds");
    t.CurrentRound = data.at("currentRound");
    t.ChampionUserId = data.at("champion");
    t.CreatedAt = data.at("createdAt");
    t.StartedAt = data.at("startedAt");
    t.CompletedAt = data.at("completedAt");
    t.StatusSince = data.at("statusSince");
    for (const json& e : data.at("entrants")) {
        t.Entrants.push_back({e.at("userId"), e.at("username"), e.at("joinedAt"), e.at("seed")});
    }
    for (const json& g : data.at("games")) {
        // The values are matched to the members of TournamentGame by position, so their order must
        // follow the struct's declaration.
        t.Games.push_back({g.at("id"), g.at("round"), g.at("slot"), g.at("playerA"),
                           g.at("playerB"), g.at("matchId"), g.at("status"), g.at("winner"),
                           g.at("decision")});
    }
    t.Registrations = data.at("registrations").get<std::map<std::string, int>>();
    return t;
}

// Deals the seeds 1 to n in random order with a Fisher-Yates shuffle. uniform(i) must return 0 to
// i-1, or the swap reaches outside the vector. With four entrants and draws of 1, 0 and 1, the
// seeds go from 1,2,3,4 to 1,4,3,2, then 3,4,1,2, and the last swap changes nothing; the entrants
// get 3, 4, 1 and 2 in joining order.
void SeedEntrants(Tournament& t, const std::function<std::uint32_t(std::uint32_t)>& uniform) {
    std::vector<int> seeds(t.Entrants.size());
    std::iota(seeds.begin(), seeds.end(), 1);
    for (std::size_t i = seeds.size(); i > 1; --i) {
        std::swap(seeds[i - 1], seeds[uniform(static_cast<std::uint32_t>(i))]);
    }
    for (std::size_t i = 0; i < seeds.size(); ++i) t.Entrants[i].Seed = seeds[i];
}

// Only builds the games; the caller adds them to the tournament. For a round after the first, the
// previous one must be decided, since its winners are the players.
std::vector<TournamentGame> PairRound(const Tournament& t, int round,
                                      const std::function<std::string()>& newId) {
    std::vector<std::string> players;
    if (round == 1) {
        std::vector<const TournamentEntrant*> bySeed;
        for (const TournamentEntrant& e : t.Entrants) bySeed.push_back(&e);
        // Neighbours in seed order meet, 1 against 2 and 3 against 4. If entrants A, B, C and D
        // have seeds 3, 4, 1 and 2, slot 0 is C against D and slot 1 is A against B.
        std::sort(bySeed.begin(), bySeed.end(),
                  [](const auto* a, const auto* b) { return a->Seed < b->Seed; });
        for (const TournamentEntrant* e : bySeed) players.push_back(e->UserId);
    } else {
        // Walking the slots in order, not the order of t.Games, keeps the bracket's shape: slot 0
        // of the new round gets the winners of slots 0 and 1.
        for (int slot = 0; const TournamentGame* game = FindGame(t, round - 1, slot); ++slot) {
            players.push_back(game->WinnerUserId);
        }
    }
    std::vector<TournamentGame> games;
    // Comparing i + 1 keeps players[i + 1] in range for an odd or empty list.
    for (std::size_t i = 0; i + 1 < players.size(); i += 2) {
        TournamentGame game;
        game.Id = "g_" + newId();
        game.Round = round;
        game.Slot = static_cast<int>(i / 2);
        game.PlayerA = players[i];
        game.PlayerB = players[i + 1];
        game.MatchId = "m_" + newId();
        game.Status = kGameLive;
        games.push_back(std::move(game));
    }
    return games;
}

bool RoundDecided(const Tournament& t, int round) {
    // A round with no games is not decided, so one that has yet to be paired cannot move the
    // tournament on.
    bool any = false;
    for (const TournamentGame& game : t.Games) {
        if (game.Round != round) continue;
        if (game.Status != kGameCompleted) return false;
        any = true;
    }
    return any;
}

// A knockout game needs a winner even when the match names neither player. Then the player with
// more finished pawns wins, and a user absent from the map counts as 0. With 1 against 3 PlayerB
// goes on; with 2 against 2 PlayerA does, because B must have strictly more.
std::string DecideWinner(const TournamentGame& game, const GameEnd& end) {
    if (end.WinnerUserId == game.PlayerA || end.WinnerUserId == game.PlayerB) {
        return end.WinnerUserId;
    }
    const auto finished = [&end](const std::string& user) {
        const auto it = end.FinishedPawns.find(user);
        return it != end.FinishedPawns.end() ? it->second : 0;
    };
    return finished(game.PlayerB) > finished(game.PlayerA) ? game.PlayerB : game.PlayerA;
}

// Leaves out what the stored form has besides: the seeds, each game's decision, the revision, the
// fee and prizes, and the registration counts. A new field reaches clients only if it is copied
// here too.
networking::TournamentStateSnapshot Snapshot(const Tournament& t) {
    networking::TournamentStateSnapshot snapshot{.id = t.Id,
                                                 .title = t.Title,
                                                 .status = t.Status,
                                                 .capacity = t.Capacity,
                                                 .currentRound = t.CurrentRound,
                                                 .championUserId = t.ChampionUserId,
                                                 .createdAt = t.CreatedAt,
                                                 .startedAt = t.StartedAt,
                                                 .completedAt = t.CompletedAt};
    for (const TournamentEntrant& e : t.Entrants) {
        snapshot.participants.push_back(
            {.userId = e.UserId, .username = e.Username, .joinedAt = e.JoinedAt});
    }
    for (const TournamentGame& g : t.Games) {
        snapshot.games.push_back({.id = g.Id,
                                  .round = g.Round,
                                  .slot = g.Slot,
                                  .playerA = g.PlayerA,
                                  .playerB = g.PlayerB,
                                  .matchId = g.MatchId,
                                  .status = g.Status,
                                  .winnerUserId = g.WinnerUserId});
    }
    return snapshot;
}

}  // namespace velmora::server
