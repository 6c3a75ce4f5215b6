#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"
#include "protocol/record_json.hpp"

namespace velmora::networking {

// One card drawn in a stored match.
struct ExportedCard {
    std::int32_t cardNumber = 0;
    std::int32_t color = 0;
    std::int32_t value = 0;
};
VELMORA_RECORD(ExportedCard, cardNumber, color, value)

// One seat of a stored match: its colour, its team, whether it gave up and how many cards
// had been drawn then (-1 when not known: a match stored before that was kept).
struct ExportedSeat {
    std::int32_t color = 0;
    std::int32_t team = 0;
    bool surrendered = false;
    std::int32_t surrenderedAfterCard = -1;
};
VELMORA_RECORD(ExportedSeat, color, team, surrendered, surrenderedAfterCard)

// A finished match's cards as `velmora-server export-match` writes them and
// `velmora-sim verify` reads them: the mode and seats, the commitment, the revealed seed, the
// confirmed client seeds, the number of cards drawn, every card in order and the applied
// moves (each naming its card).
struct MatchCardExport {
    std::string matchId{};
    std::string status{};
    std::string mode{};
    std::vector<ExportedSeat> seats{};
    std::string cardCommitment{};
    std::string serverSeed{};
    std::vector<ClientSeedSnapshot> clientSeeds{};
    std::int32_t cardsDrawn = 0;
    std::vector<ExportedCard> cards{};
    std::vector<MoveAppliedMessage> moves{};
};
VELMORA_RECORD(MatchCardExport, matchId, status, mode, seats, cardCommitment, serverSeed,
               clientSeeds, cardsDrawn, cards, moves)

}  // namespace velmora::networking
