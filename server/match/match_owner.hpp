#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "server/storage/storage.hpp"

namespace velmora::server {

// How a match ended, for what it belongs to.
struct OwnedMatchEnd {
    std::string MatchId{};
    std::string Reason{};        // "finished", "last_player", "forfeit" or "abandoned"
    std::string WinnerUserId{};  // empty when no player won
    bool Started = false;
    std::int64_t Now = 0;                                      // the progression time of the end
    std::vector<std::pair<std::string, int>> FinishedPawns{};  // per user
};

// What owns some matches (the games of a tournament): told of each one's end inside the
// transaction that stores it, so that the end and what it decides are stored together.
class MatchOwner {
  public:
    virtual ~MatchOwner() = default;
    virtual bool Owns(const std::string& matchId) const = 0;
    // On the storage thread, inside the transaction that stores the end; what it returns
    // runs on the network thread once that transaction has committed.
    virtual std::function<void()> RecordEnd(Storage& storage, const OwnedMatchEnd& end) = 0;
};

}  // namespace velmora::server
