#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// The pawn of the local colour to move.
struct PawnMoveRequest {
    std::int32_t pawnIndex = 0;
};
VELMORA_RECORD(PawnMoveRequest, pawnIndex)

// The card drawn by a seat and the pawns that may move with it; `cardNumber` is its place
// in the match's committed sequence (1 for the first card; 0 from a server without one).
struct CardResultMessage {
    std::int32_t v = 0;
    std::int32_t color = 0;
    std::int32_t value = 0;
    std::vector<std::int32_t> legalPawns{};
    bool singleChoice = false;
    bool automatic = false;
    bool forfeited = false;
    std::int32_t cardNumber = 0;
};
VELMORA_RECORD(CardResultMessage, v, color, value, legalPawns, singleChoice, automatic, forfeited,
               cardNumber)

// The pawn sent back to its yard by a move.
struct CaptureMessage {
    std::int32_t color = 0;
    std::int32_t pawnIndex = 0;
};
VELMORA_RECORD(CaptureMessage, color, pawnIndex)

// `from` and `to` are progress values; `capture` is empty when nothing was captured;
// `cardNumber` is the card the move was played with (its 102's `cardNumber`).
struct MoveAppliedMessage {
    std::int32_t v = 0;
    std::int32_t color = 0;
    std::int32_t pawnIndex = 0;
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t roll = 0;
    std::optional<CaptureMessage> capture{};
    bool finish = false;
    bool automatic = false;
    std::int32_t cardNumber = 0;
};
VELMORA_RECORD(MoveAppliedMessage, v, color, pawnIndex, from, to, roll, capture, finish, automatic,
               cardNumber)

// `extra` is set when the same colour plays again.
struct TurnChangedMessage {
    std::int32_t v = 0;
    std::int32_t color = 0;
    std::int32_t turn = 0;
    std::int32_t seconds = 0;
    bool extra = false;
};
VELMORA_RECORD(TurnChangedMessage, v, color, turn, seconds, extra)

// What one player's profile gained from the match: the rating change (ranked matches
// only, else 0), the experience and the coins paid (0 for a match that earns no rewards).
struct MatchEndSeat {
    std::string userId{};
    std::int32_t ratingChange = 0;
    std::int32_t xpGained = 0;
    std::int64_t coins = 0;
};
VELMORA_RECORD(MatchEndSeat, userId, ratingChange, xpGained, coins)

// `ranked` and `results` are optional: `results` lists the human seats whose profiles
// took the result (empty for an abandoned match). `serverSeed` reveals the match's card
// seed (hexadecimal) so that every card can be checked. A player who surrendered while the
// match goes on gets an end of their own: reason "surrendered", no winner (-1), their own
// result only and no seed (the match's cards are still to come).
struct MatchEndedMessage {
    static constexpr const char* SurrenderedReason = "surrendered";

    std::int32_t v = 0;
    std::int32_t winnerColor = 0;
    std::int32_t winnerTeam = 0;
    std::string reason{};
    bool ranked = false;
    std::vector<MatchEndSeat> results{};
    std::string serverSeed{};
};
VELMORA_RECORD(MatchEndedMessage, v, winnerColor, winnerTeam, reason, ranked, results, serverSeed)

// A refused request. `mutedUntil` (Unix seconds) comes only with `chat_muted`: when the
// sender's chat mute ends.
struct MatchErrorMessage {
    std::int32_t v = 0;
    std::string code{};
    std::optional<std::int64_t> mutedUntil{};
};
VELMORA_RECORD(MatchErrorMessage, v, code, mutedUntil)

// A player's connection or bot control changed.
struct PlayerStatusMessage {
    std::int32_t v = 0;
    std::string userId{};
    bool connected = false;
    bool botControlled = false;
};
VELMORA_RECORD(PlayerStatusMessage, v, userId, connected, botControlled)

// How many sockets watch the match now.
struct SpectatorsMessage {
    std::int32_t v = 0;
    std::int32_t spectators = 0;
};
VELMORA_RECORD(SpectatorsMessage, v, spectators)

}  // namespace velmora::networking
