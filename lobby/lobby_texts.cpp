#include "lobby/lobby_texts.hpp"

#include <fmt/format.h>

#include "ui/exception_text.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

std::string WithThousands(long long value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string grouped = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string WalletText(const networking::ProfileResponse& profile) {
    const long long coins = profile.wallet ? profile.wallet->coins : 0;
    const long long gems = profile.wallet ? profile.wallet->gems : 0;
    return "COINS  " + WithThousands(coins) + "     GEMS  " + WithThousands(gems);
}

std::string RankLevelText(const networking::ProfileResponse& profile) {
    const std::string rank = networking::IsBlank(profile.rankName) ? "Bronze" : profile.rankName;
    return networking::ToUpperAscii(rank) + "  \u2022  LV " + std::to_string(profile.level);
}

std::string ShownName(const networking::ProfileResponse& profile) {
    return networking::IsBlank(profile.displayName) ? profile.username : profile.displayName;
}

std::string ProfileStatsText(const networking::ProfileResponse& p) {
    std::string text = fmt::format("LEVEL  {}     XP  {}\n", p.level, p.xp);
    text += fmt::format("MATCHES  {}     WINS  {}     LOSSES  {}\n", p.matches, p.wins, p.losses);
    text += fmt::format("WIN RATE  {:.1f}%     STREAK  {}     BEST  {}\n", p.winRate, p.winStreak,
                        p.bestWinStreak);
    text += fmt::format("RANK  {}     POINTS  {}     GLOBAL  #{}\n", p.rankName, p.rating,
                        p.globalRank);
    text += fmt::format("CAPTURES  {}     FINISHED PAWNS  {}\n", p.captures, p.finishedPawns);
    text += fmt::format("TOURNAMENT WINS  {}\n\n", p.tournamentWins);
    if (!p.equipped) return text + "Default cosmetics";
    const networking::EquippedSnapshot& e = *p.equipped;
    return text + "Card: " + e.card + "   Pawn: " + e.pawn + "\nBoard: " + e.board +
           "   Frame: " + e.frame;
}

std::string MatchmakingStageText(int stage, int range) {
    if (stage <= 0) {
        return range <= 0 ? "Searching nearby players..."
                          : fmt::format("Searching similar skill (\u00b1{})...", range);
    }
    return range <= 0 ? "Expanding search globally..."
                      : fmt::format("Expanding skill range (\u00b1{})...", range);
}

std::string Friendly(const std::exception* error) {
    if (!error) return "unknown error";
    const std::string message = error->what();
    return networking::IsBlank(message) ? bootstrap::ExceptionTypeName(*error) : message;
}

}  // namespace velmora::lobby
