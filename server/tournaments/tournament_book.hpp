#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/storage/storage.hpp"
#include "server/tournaments/tournament_bracket.hpp"
#include "server/tournaments/tournament_rules.hpp"

// The stored acts of the tournaments (docs/tournaments.md). Each runs inside the caller's
// storage transaction, reads the tournament afresh, checks everything before it writes, and
// moves money only through the ledger with a key of its own, so that one act posts once
// however often it is tried. The storage thread runs one at a time, so two registrations
// never see the same free seat.
namespace velmora::server::tournament {

// A new tournament in registration, unless one is open already (that one is answered).
Tournament Open(Storage& storage, const TournamentRules& rules, std::int64_t now);
// Takes the fee and a seat of the open tournament; the last seat seeds the bracket.
Tournament Register(Storage& storage, const TournamentRules& rules, const std::string& userId,
                    const std::string& username, std::int64_t now);
// Gives the seat and the fee back while registration is open.
Tournament Unregister(Storage& storage, const std::string& userId, std::int64_t now);
// A starting or advancing tournament plays its next round; nullopt when it is not waiting.
std::optional<Tournament> StartNextRound(Storage& storage, const std::string& tournamentId,
                                         std::int64_t now);
// Decides the game of a finished match and moves the tournament on: the next round waits,
// or the champion is paid the prize and a tournament chest. nullopt when the match is no
// live tournament game.
std::optional<Tournament> RecordGameEnd(Storage& storage, const std::string& matchId,
                                        const GameEnd& end, std::int64_t now);

}  // namespace velmora::server::tournament
