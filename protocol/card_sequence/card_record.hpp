#pragma once

#include <array>
#include <string>
#include <vector>

namespace velmora::networking {

// One seat's cards in a match: how often each value came up and the longest run of its
// draws without a six (the run still open at the end counts too).
struct PlayerCardRecord {
    int Color = 0;
    std::array<int, 6> Counts{};
    int Draws = 0;
    int LongestWaitForSix = 0;
    int CurrentWait = 0;
};

// The card record of a match, per seat in the order the seats first drew.
class CardRecord {
  public:
    void Add(int color, int value);
    const std::vector<PlayerCardRecord>& Players() const { return players_; }
    // One line per seat: "Red: 1×4 2×6 3×5 4×3 5×7 6×4, longest wait for a six 9".
    std::vector<std::string> Lines() const;

  private:
    std::vector<PlayerCardRecord> players_;
};

}  // namespace velmora::networking
