/*
 * Turns tournament records into the localized texts of the panel and keeps no state between calls.
 * The bracket walks the rounds from 1 to the highest one present and passes the player ids of its
 * games through the name lookup, while the summary joins the player count, state label, round, fee
 * and reward. Missing records and blank ids give a fallback text or an empty one instead of an
 * error.
 */
#include "lobby/tournament_texts.hpp"

#include <algorithm>

#include "engine/localization/localization.hpp"
#include "lobby/lobby_texts.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

std::string TournamentStateLabel(const std::string* value) {
    if (value == nullptr) return engine::Tr("tournament.state.unknown");
    // The match is exact and case-sensitive, and the matched word is also the end of the
    // translation key: "running" reads tournament.state.running. A status added here needs a
    // translation entry too.
    for (const char* known : {"registration", "starting", "running", "advancing", "completed"}) {
        if (*value == known) return engine::Tr(std::string("tournament.state.") + known);
    }
    return networking::ToUpperAscii(*value);
}

std::string NameFor(const std::vector<networking::TournamentParticipantSnapshot>* participants,
                    std::string_view userId) {
    if (participants == nullptr || networking::IsBlank(userId)) return "";
    for (const auto& participant : *participants) {
        if (participant.userId == userId) {
            return networking::IsBlank(participant.username) ? engine::Tr("tournament.player")
                                                             : participant.username;
        }
    }
    return engine::Tr("tournament.player");
}

bool IsEliminated(std::string_view userId,
                  const std::vector<networking::TournamentGameSnapshot>* games) {
    if (networking::IsBlank(userId) || games == nullptr) return false;
    // One lost game is enough, whatever its round. A completed game with a blank winner counts as
    // lost for both its players, since the blank differs from either id.
    return std::any_of(games->begin(), games->end(), [&](const auto& game) {
        return game.status == "completed" && (game.playerA == userId || game.playerB == userId) &&
               game.winnerUserId != userId;
    });
}

std::string BuildBracket(const networking::TournamentStateSnapshot*,
                         const std::vector<networking::TournamentParticipantSnapshot>& participants,
                         const std::vector<networking::TournamentGameSnapshot>& games) {
    if (games.empty()) return engine::Tr("tournament.bracket_pending");
    int maxRound = 0;
    for (const auto& game : games) maxRound = std::max(maxRound, game.round);
    std::string text;
    // A round without games below the highest one still gets its heading: games in rounds 1 and 3
    // alone give three headings.
    for (int round = 1; round <= maxRound; ++round) {
        // The previous line already ended in a newline, so this one leaves an empty line between
        // rounds.
        if (!text.empty()) text += "\n";
        text += engine::Tr("tournament.round", engine::TextArgument::Number(std::to_string(round)));
        text += "\n";
        for (int slot = 0; slot < 8; ++slot) {
            // Games may come in any order; if two share a round and slot, the first in the list is
            // shown.
            const auto game = std::find_if(games.begin(), games.end(), [&](const auto& g) {
                return g.round == round && g.slot == slot;
            });
            if (game == games.end()) continue;
            const std::string a = NameFor(&participants, game->playerA);
            const std::string b = NameFor(&participants, game->playerB);
            text += game->status == "completed"
                        ? engine::Tr("tournament.game_decided", a, b,
                                     NameFor(&participants, game->winnerUserId))
                        : engine::Tr("tournament.game_live", a, b);
            text += "\n";
        }
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string TournamentSummary(const networking::TournamentStateSnapshot& tournament,
                              const networking::TournamentConfigSnapshot& config) {
    std::string text =
        engine::Tr("tournament.summary_players",
                   engine::TextArgument::Number(std::to_string(tournament.participants.size())),
                   engine::TextArgument::Number(std::to_string(tournament.capacity)),
                   TournamentStateLabel(&tournament.status));
    if (tournament.currentRound > 0) {
        text += engine::Tr("tournament.summary_round",
                           engine::TextArgument::Number(std::to_string(tournament.currentRound)));
    }
    text += "\n";
    text += config.entryCoins > 0 ? engine::Tr("tournament.summary_fee", Grouped(config.entryCoins))
                                  : engine::Tr("tournament.summary_free");
    // Nothing is put between the fee and the reward here, so any gap has to come from the
    // translated texts.
    text += engine::Tr("tournament.summary_reward", Grouped(config.championCoins),
                       Grouped(config.championGems));
    return text;
}

}  // namespace velmora::lobby
