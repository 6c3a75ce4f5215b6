/*
 * Keeps one seed and one commitment per match id in a map that lasts as long as the process. All
 * access goes through SeedOf, which creates the entry on first use.
 */
#include "networking/client/client_card_seeds.hpp"

#include <unordered_map>

#include "protocol/card_sequence/card_sequence.hpp"

namespace velmora::networking {
namespace {

struct MatchSeed {
    std::string Seed = CardSequence::NewClientSeed();
    std::string CommitmentBeforeSeed;
};

MatchSeed& SeedOf(const std::string& matchId) {
    // Entries are never erased and unordered_map keeps references valid when it grows, so the
    // returned references stay usable.
    static std::unordered_map<std::string, MatchSeed> seeds;
    return seeds[matchId];
}

}  // namespace

const std::string& ClientCardSeeds::For(const std::string& matchId) {
    return SeedOf(matchId).Seed;
}

void ClientCardSeeds::Sent(const std::string& matchId, std::string commitment) {
    SeedOf(matchId).CommitmentBeforeSeed = std::move(commitment);
}

const std::string& ClientCardSeeds::CommitmentBeforeSeed(const std::string& matchId) {
    return SeedOf(matchId).CommitmentBeforeSeed;
}

}  // namespace velmora::networking
