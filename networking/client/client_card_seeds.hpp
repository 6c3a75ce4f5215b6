#pragma once

#include <string>

namespace velmora::networking {

// This run's client seed for each match it joins, made once per match id, and the card
// commitment it had seen when the server took that seed, so that the card check knows what
// this device contributed and that it did so only after the server was bound. Main thread
// only.
class ClientCardSeeds {
  public:
    static const std::string& For(const std::string& matchId);
    // The server took the match's seed; `commitment` is the one the join answer showed.
    static void Sent(const std::string& matchId, std::string commitment);
    // The commitment seen before the seed was taken; empty while no seed was taken.
    static const std::string& CommitmentBeforeSeed(const std::string& matchId);
};

}  // namespace velmora::networking
