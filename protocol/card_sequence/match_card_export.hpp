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

// A finished match's cards as `velmora-server export-match` writes them and
// `velmora-sim verify` reads them: the commitment, the revealed seed, the confirmed client
// seeds, every card in order and the applied moves.
struct MatchCardExport {
    std::string matchId{};
    std::string status{};
    std::string cardCommitment{};
    std::string serverSeed{};
    std::vector<ClientSeedSnapshot> clientSeeds{};
    std::vector<ExportedCard> cards{};
    std::vector<MoveAppliedMessage> moves{};
};
VELMORA_RECORD(MatchCardExport, matchId, status, cardCommitment, serverSeed, clientSeeds, cards,
               moves)

}  // namespace velmora::networking
