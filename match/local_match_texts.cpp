#include "match/local_match_texts.hpp"

namespace velmora::presentation {

using core::PlayerColor;

std::string TurnStatusText(const LocalMatchSetup& setup, PlayerColor color,
                           core::BotDifficulty difficulty) {
    if (setup.LocalMultiplayer) {
        return color == LocalMatchSetup::LocalColor ? "PLAYER 1 TURN" : "PLAYER 2 TURN";
    }
    if (setup.IsHumanSeat(color)) return setup.Practice ? "PRACTICE - YOUR TURN" : "YOUR TURN";
    return setup.Practice ? "PRACTICE BOT" : BotLabel(difficulty);
}

ResultTexts ResultTextsFor(const LocalMatchSetup& setup, PlayerColor winner) {
    const bool redWins = winner == LocalMatchSetup::LocalColor;
    if (setup.LocalMultiplayer) {
        const std::string name = redWins ? "PLAYER 1" : "PLAYER 2";
        return {name + " WINS", name + "\nWINS"};
    }
    if (setup.Practice) {
        return redWins ? ResultTexts{"VICTORY", "PRACTICE COMPLETE\nNO RANKED REWARD"}
                       : ResultTexts{"DEFEAT", "PRACTICE\nTRY AGAIN"};
    }
    return redWins ? ResultTexts{"VICTORY", "VICTORY\nOFFLINE MATCH"}
                   : ResultTexts{"DEFEAT", "DEFEAT\nTRY AGAIN"};
}

}  // namespace velmora::presentation
