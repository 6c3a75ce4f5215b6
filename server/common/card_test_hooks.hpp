#pragma once

#include <functional>
#include <string>

namespace velmora::server {

// Ways to make the server cheat, so that tests can show that clients catch it. Empty in
// every real run.
struct CardTestHooks {
    // Given a card's number and its committed value, the value the server sends instead.
    std::function<int(int number, int card)> ChangeCard;
    // Given the number of the next card, the number the server deals instead (a card
    // skipped, or one dealt again); the count of cards drawn follows it.
    std::function<int(int number)> ChangeNumber;
    // Given the seed (hexadecimal) the match reveals at its end, what it reveals instead.
    std::function<std::string(const std::string& seed)> ChangeReveal;
};

}  // namespace velmora::server
