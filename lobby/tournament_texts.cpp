#include "lobby/tournament_texts.hpp"

#include <algorithm>

#include "lobby/lobby_texts.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

std::string TournamentStateLabel(const std::string* value) {
    if (value == nullptr) return "UNKNOWN";
    if (*value == "registration") return "REGISTRATION";
    if (*value == "starting") return "STARTING";
    if (*value == "running") return "LIVE";
    if (*value == "advancing") return "ADVANCING";
    if (*value == "completed") return "COMPLETED";
    return networking::ToUpperAscii(*value);
}

std::string NameFor(const std::vector<networking::TournamentParticipantSnapshot>* participants,
                    std::string_view userId) {
    if (participants == nullptr || networking::IsBlank(userId)) return "";
    for (const auto& participant : *participants) {
        if (participant.userId == userId) {
            return networking::IsBlank(participant.username) ? "Player" : participant.username;
        }
    }
    return "Player";
}

bool IsEliminated(std::string_view userId,
                  const std::vector<networking::TournamentGameSnapshot>* games) {
    if (networking::IsBlank(userId) || games == nullptr) return false;
    return std::any_of(games->begin(), games->end(), [&](const auto& game) {
        return game.status == "completed" && (game.playerA == userId || game.playerB == userId) &&
               game.winnerUserId != userId;
    });
}

std::string BuildBracket(const networking::TournamentStateSnapshot*,
                         const std::vector<networking::TournamentParticipantSnapshot>& participants,
                         const std::vector<networking::TournamentGameSnapshot>& games) {
    if (games.empty()) return "Bracket will be generated when all players register.";
    int maxRound = 0;
    for (const auto& game : games) maxRound = std::max(maxRound, game.round);
    std::string text;
    for (int round = 1; round <= maxRound; ++round) {
        if (!text.empty()) text += "\n";
        text += "ROUND " + std::to_string(round) + "\n";
        for (int slot = 0; slot < 8; ++slot) {
            const auto game = std::find_if(games.begin(), games.end(), [&](const auto& g) {
                return g.round == round && g.slot == slot;
            });
            if (game == games.end()) continue;
            text += "• " + NameFor(&participants, game->playerA) + "  vs  " +
                    NameFor(&participants, game->playerB);
            text += game->status == "completed"
                        ? "   →   " + NameFor(&participants, game->winnerUserId)
                        : std::string("   [LIVE]");
            text += "\n";
        }
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string TournamentSummary(const networking::TournamentStateSnapshot& tournament,
                              const networking::TournamentConfigSnapshot& config) {
    std::string text = std::to_string(tournament.participants.size()) + "/" +
                       std::to_string(tournament.capacity) + " PLAYERS  •  " +
                       TournamentStateLabel(&tournament.status);
    if (tournament.currentRound > 0)
        text += "  •  ROUND " + std::to_string(tournament.currentRound);
    text += "\nCHAMPION REWARD  " + WithThousands(config.championCoins) + " COINS + " +
            std::to_string(config.championGems) + " GEMS";
    return text;
}

}  // namespace velmora::lobby
