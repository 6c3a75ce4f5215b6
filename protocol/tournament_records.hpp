#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/economy_snapshots.hpp"
#include "protocol/record_json.hpp"

namespace velmora::networking {

// The tournament rules; `capacity` is the number of players needed to start.
struct TournamentConfigSnapshot {
    std::int32_t version = 0;
    std::string title{};
    std::int32_t capacity = 0;
    std::int32_t entryCoins = 0;
    std::int32_t championCoins = 0;
    std::int32_t championGems = 0;
    std::int32_t resultDisplaySeconds = 0;
    bool active = false;
};
VELMORA_RECORD(TournamentConfigSnapshot, version, title, capacity, entryCoins, championCoins,
               championGems, resultDisplaySeconds, active)

struct TournamentParticipantSnapshot {
    std::string userId{};
    std::string username{};
    std::int64_t joinedAt = 0;
};
VELMORA_RECORD(TournamentParticipantSnapshot, userId, username, joinedAt)

// One bracket game; `status` is "completed" once decided.
struct TournamentGameSnapshot {
    std::string id{};
    std::int32_t round = 0;
    std::int32_t slot = 0;
    std::string playerA{};
    std::string playerB{};
    std::string matchId{};
    std::string status{};
    std::string winnerUserId{};
};
VELMORA_RECORD(TournamentGameSnapshot, id, round, slot, playerA, playerB, matchId, status,
               winnerUserId)

// `status` is "registration", "starting", "running", "advancing" or "completed". The
// timestamps are in the server's units.
struct TournamentStateSnapshot {
    std::string id{};
    std::string title{};
    std::string status{};
    std::int32_t capacity = 0;
    std::vector<TournamentParticipantSnapshot> participants{};
    std::vector<TournamentGameSnapshot> games{};
    std::int32_t currentRound = 0;
    std::string championUserId{};
    std::int64_t createdAt = 0;
    std::int64_t startedAt = 0;
    std::int64_t completedAt = 0;
};
VELMORA_RECORD(TournamentStateSnapshot, id, title, status, capacity, participants, games,
               currentRound, championUserId, createdAt, startedAt, completedAt)

// Answer of "tournament_status", "tournament_register" and "tournament_unregister".
// `tournament` is empty when none runs; `myMatchId` is the match to join now, if any.
struct TournamentStatusResponse {
    std::string userId{};
    std::optional<TournamentConfigSnapshot> config{};
    std::optional<TournamentStateSnapshot> tournament{};
    bool registered = false;
    bool canRegister = false;
    std::string myMatchId{};
    std::string myGameId{};
    // The balance after a registration or its withdrawal (the entry fee); empty in the
    // answer of "tournament_status".
    std::optional<WalletSnapshot> wallet{};
};
VELMORA_RECORD(TournamentStatusResponse, userId, config, tournament, registered, canRegister,
               myMatchId, myGameId, wallet)

}  // namespace velmora::networking
