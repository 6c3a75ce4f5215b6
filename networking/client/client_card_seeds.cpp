/*
 * Hands out one seed per match id from a function-local map; its entries are never erased, so
 * returned references stay valid as it grows.
 */
#include "networking/client/client_card_seeds.hpp"

#include <unordered_map>

#include "protocol/card_sequence/card_sequence.hpp"

namespace velmora::networking {

const std::string& ClientCardSeeds::For(const std::string& matchId) {
    static std::unordered_map<std::string, std::string> seeds;
    auto [it, added] = seeds.try_emplace(matchId);
    if (added) it->second = CardSequence::NewClientSeed();
    return it->second;
}

}  // namespace velmora::networking
