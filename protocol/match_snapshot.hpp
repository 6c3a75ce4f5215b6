#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/equipped_snapshot.hpp"
#include "protocol/record_json.hpp"

namespace velmora::networking {

// Colours are PlayerColor numbers; progress is -1 in the yard, 0..51 on the ring from the
// colour's start cell, 52..56 in the home lane, 57 home.
struct PawnSnapshot {
    std::int32_t color = 0;
    std::int32_t index = 0;
    std::int32_t progress = 0;
};
VELMORA_RECORD(PawnSnapshot, color, index, progress)

// One seat. Also filled by the local match driver for its own seats.
struct PlayerSnapshot {
    std::string userId{};
    std::string username{};
    std::int32_t color = 0;
    std::int32_t team = 0;
    bool connected = false;
    bool botControlled = false;
    bool surrendered = false;
    std::int32_t captures = 0;
    std::int32_t finishedPawns = 0;
    std::optional<EquippedSnapshot> equipped{};
    // The name the player chose in their profile; empty when they chose none (the plate
    // then shows `username`).
    std::string displayName{};
};
VELMORA_RECORD(PlayerSnapshot, userId, username, color, team, connected, botControlled, surrendered,
               captures, finishedPawns, equipped, displayName)

// A seat's contribution to the match's card sequence: the client seed it sent with its
// join, empty when it sent none (docs/protocol.md, section 5.8).
struct ClientSeedSnapshot {
    std::int32_t color = 0;
    std::string seed{};
};
VELMORA_RECORD(ClientSeedSnapshot, color, seed)

// The whole match. `pendingRoll` is the card drawn by `turnColor` and not yet played (0
// while still to be drawn); `turnTicksRemaining` counts server ticks of 0.2 seconds.
// `cardCommitment` binds the server's secret card seed; `clientSeeds` (every seat, in
// ascending colour order) are final once `started`; `cardsDrawn` numbers the last card;
// `spectators` counts the sockets watching the match.
struct MatchSnapshot {
    std::int32_t v = 0;
    std::string mode{};
    std::int32_t expectedPlayers = 0;
    std::vector<PlayerSnapshot> players{};
    std::vector<PawnSnapshot> pawns{};
    bool started = false;
    bool gameOver = false;
    std::int32_t winnerColor = 0;
    std::int32_t winnerTeam = 0;
    std::int32_t turnColor = 0;
    std::int32_t turnNumber = 0;
    std::int32_t pendingRoll = 0;
    std::int32_t turnTicksRemaining = 0;
    std::string ruleset{};
    std::string cardCommitment{};
    std::vector<ClientSeedSnapshot> clientSeeds{};
    std::int32_t cardsDrawn = 0;
    std::int32_t spectators = 0;
};
VELMORA_RECORD(MatchSnapshot, v, mode, expectedPlayers, players, pawns, started, gameOver,
               winnerColor, winnerTeam, turnColor, turnNumber, pendingRoll, turnTicksRemaining,
               ruleset, cardCommitment, clientSeeds, cardsDrawn, spectators)

}  // namespace velmora::networking
