/*
 * Turns profile records, matchmaking state and exceptions into the strings the lobby shows.
 * Wording comes from the current localization by key, and blank or missing fields fall back to a
 * default. A rank that is not blank goes through RankName for both the rank line and the
 * statistics. The functions keep no state of their own.
 */
#include "lobby/lobby_texts.hpp"

#include <fmt/format.h>

#include <cctype>

#include "engine/localization/localization.hpp"
#include "ui/exception_text.hpp"
#include "ui/item_names.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

std::string WithThousands(long long value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string grouped = value < 0 ? "-" : "";
    // A comma goes before a digit when the digits left, itself included, are a multiple of three:
    // for 12345 that is i = 2, giving "12,345". The i > 0 test keeps 123 from starting with a
    // comma, and the sign is kept out of the count.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

engine::TextArgument Grouped(long long value) {
    return engine::TextArgument::Number(WithThousands(value));
}

std::string WalletText(const networking::ProfileResponse& profile) {
    const long long coins = profile.wallet ? profile.wallet->coins : 0;
    const long long gems = profile.wallet ? profile.wallet->gems : 0;
    return engine::Tr("lobby.wallet", Grouped(coins), Grouped(gems));
}

std::string RankLevelText(const networking::ProfileResponse& profile) {
    const std::string rank = networking::IsBlank(profile.rankName)
                                 ? engine::Tr("lobby.rank.default")
                                 : networking::ToUpperAscii(RankName(profile.rankName));
    return engine::Tr("lobby.rank_level", rank, profile.level);
}

std::string RankName(const std::string& rank) {
    std::string key = "rank." + rank;
    // The key is lowercase, so "Gold" looks up "rank.gold". The cast to unsigned char is needed
    // because tolower is undefined for most negative values, which non-ASCII bytes can be.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return engine::CurrentLocalization().Knows(key) ? engine::Tr(key) : rank;
}

std::string ShownName(const networking::ProfileResponse& profile) {
    return networking::IsBlank(profile.displayName) ? profile.username : profile.displayName;
}

std::string ProfileStatsText(const networking::ProfileResponse& p) {
    std::string text = engine::Tr("profile.stats.level_xp", p.level, p.xp) + "\n";
    text += engine::Tr("profile.stats.matches", p.matches, p.wins, p.losses) + "\n";
    text += engine::Tr("profile.stats.rate",
                       engine::TextArgument::Number(fmt::format("{:.1f}", p.winRate)), p.winStreak,
                       p.bestWinStreak) +
            "\n";
    // A blank rank reads "-", as in the statistics table.
    const std::string rank = networking::IsBlank(p.rankName) ? "-" : RankName(p.rankName);
    text += engine::Tr("profile.stats.rank", rank, p.rating, p.globalRank) + "\n";
    text += engine::Tr("profile.stats.captures", p.captures, p.finishedPawns) + "\n";
    text += engine::Tr("profile.stats.tournament_wins", p.tournamentWins) + "\n\n";
    // Returning here keeps the dereference below from reaching an empty equipped.
    if (!p.equipped) return text + engine::Tr("profile.stats.default_cosmetics");
    const networking::EquippedSnapshot& e = *p.equipped;
    return text + engine::Tr("profile.stats.cosmetics", ui::ItemName(e.card), ui::ItemName(e.pawn),
                             ui::ItemName(e.board), ui::ItemName(e.frame));
}

std::string MatchmakingStageText(int stage, int range) {
    // A range of zero or less selects the text without a number: (0, 100) gives similar_skill with
    // 100, (1, 0) gives global.
    if (stage <= 0) {
        return range <= 0 ? engine::Tr("matchmaking.nearby")
                          : engine::Tr("matchmaking.similar_skill", range);
    }
    return range <= 0 ? engine::Tr("matchmaking.global")
                      : engine::Tr("matchmaking.expanding", range);
}

std::string Friendly(const std::exception* error) {
    if (!error) return engine::Tr("error.unknown");
    const std::string message = error->what();
    return networking::IsBlank(message) ? bootstrap::ExceptionTypeName(*error) : message;
}

}  // namespace velmora::lobby
