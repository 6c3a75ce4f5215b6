#pragma once

#include <string>

namespace velmora::networking {

// This run's client seed for each match it joins: made once per match id and sent with
// every join of that match, so that the card check knows what this device contributed.
// Main thread only.
class ClientCardSeeds {
  public:
    static const std::string& For(const std::string& matchId);
};

}  // namespace velmora::networking
