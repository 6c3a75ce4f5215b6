/*
 * Picks the translated wording for turns and results of a local match from the setup's flags,
 * keeping no state of its own.
 */
#include "match/local_match_texts.hpp"

#include "engine/localization/localization.hpp"

namespace velmora::presentation {

using core::PlayerColor;

std::string TurnStatusText(const LocalMatchSetup& setup, PlayerColor color,
                           core::BotDifficulty difficulty) {
    // Two people on one device must be handled first: IsHumanSeat is true for both of them, so the
    // next test would tell either one that it is "your turn".
    if (setup.LocalMultiplayer) {
        return engine::Tr(color == LocalMatchSetup::LocalColor ? "match.local.player1_turn"
                                                               : "match.local.player2_turn");
    }
    if (setup.IsHumanSeat(color)) {
        return engine::Tr(setup.Practice ? "match.practice_your_turn" : "match.your_turn");
    }
    return setup.Practice ? engine::Tr("match.practice_bot") : BotLabel(difficulty);
}

ResultTexts ResultTextsFor(const LocalMatchSetup& setup, PlayerColor winner) {
    // Any winner other than Red counts as the opponent's win.
    const bool redWins = winner == LocalMatchSetup::LocalColor;
    if (setup.LocalMultiplayer) {
        // With two people present there is no single victor's view, so both texts name the winner
        // instead of saying victory or defeat.
        const std::string name =
            engine::Tr(redWins ? "match.local.player1" : "match.local.player2");
        return {engine::Tr("match.wins", name), engine::Tr("match.wins_panel", name)};
    }
    const std::string victory = engine::Tr("match.victory");
    const std::string defeat = engine::Tr("match.defeat");
    if (setup.Practice) {
        return redWins ? ResultTexts{victory, engine::Tr("match.practice_complete")}
                       : ResultTexts{defeat, engine::Tr("match.practice_try_again")};
    }
    return redWins ? ResultTexts{victory, engine::Tr("match.offline_victory")}
                   : ResultTexts{defeat, engine::Tr("match.offline_defeat")};
}

}  // namespace velmora::presentation
