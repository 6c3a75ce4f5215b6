/*
 * Tallies card values per seat, follows each seat's run without a six, and formats the result as
 * text.
 */
#include "protocol/card_sequence/card_record.hpp"

#include <algorithm>

namespace velmora::networking {
namespace {

const char* ColorName(int color) {
    static constexpr const char* kNames[] = {"Red", "Green", "Yellow", "Blue"};
    // A colour outside 0 to 3 gets the general name instead of reading past the table.
    return color >= 0 && color < 4 ? kNames[color] : "Seat";
}

}  // namespace

void CardRecord::Add(int color, int value) {
    // Rejected before the seat lookup, so an invalid value adds no seat and the index value - 1
    // stays within 0 to 5.
    if (value < 1 || value > 6) return;
    auto player = std::find_if(players_.begin(), players_.end(),
                               [color](const PlayerCardRecord& p) { return p.Color == color; });
    if (player == players_.end()) {
        players_.push_back(PlayerCardRecord{.Color = color});
        // push_back may move the elements and invalidate the iterator, so it is taken anew.
        player = players_.end() - 1;
    }
    ++player->Counts[value - 1];
    ++player->Draws;
    // Draws of 3, 5, 6, 2 give waits of 1, 2, 0, 1, and the longest stays 2.
    player->CurrentWait = value == 6 ? 0 : player->CurrentWait + 1;
    player->LongestWaitForSix = std::max(player->LongestWaitForSix, player->CurrentWait);
}

std::vector<std::string> CardRecord::Lines() const {
    std::vector<std::string> lines;
    for (const PlayerCardRecord& player : players_) {
        std::string line = ColorName(player.Color);
        line += ':';
        for (int value = 1; value <= 6; ++value) {
            line +=
                ' ' + std::to_string(value) + "\u00d7" + std::to_string(player.Counts[value - 1]);
        }
        line += ", longest wait for a six " + std::to_string(player.LongestWaitForSix);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace velmora::networking
