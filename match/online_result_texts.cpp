/*
 * Words the end of an online match from the last snapshot and the end message. The cases are tried
 * in a fixed order: no winner, then a watcher, then a seated player. Only the seated player's
 * panel can differ from the status text, by a second line of gains. Seats are looked up by colour
 * and gains by user id, and a failed lookup leads to a fallback text.
 */
#include "match/online_result_texts.hpp"

#include <algorithm>

#include "engine/localization/localization.hpp"
#include "ui/text_rules.hpp"

namespace velmora::presentation {

namespace {

constexpr const char* kColorKeys[] = {"match.color.red", "match.color.green", "match.color.yellow",
                                      "match.color.blue"};

// The result points into the snapshot, so it is valid only while that snapshot lives and its
// players are unchanged. It is null without a snapshot or when no seat has the colour.
const networking::PlayerSnapshot* SeatOf(const networking::MatchSnapshot* snapshot, int color) {
    if (!snapshot) return nullptr;
    const auto found = std::find_if(snapshot->players.begin(), snapshot->players.end(),
                                    [&](const auto& player) { return player.color == color; });
    return found != snapshot->players.end() ? &*found : nullptr;
}

// Only the plus has to be added, as to_string already writes the minus: 16 becomes "+16", 0
// becomes "+0" and -12 stays "-12".
engine::TextArgument Signed(int value) {
    std::string text = std::to_string(value);
    if (value >= 0) text.insert(text.begin(), '+');
    return engine::TextArgument::Number(text);
}

std::string GainsLine(const networking::MatchEndedMessage& ended, const std::string& userId) {
    const auto mine = std::find_if(ended.results.begin(), ended.results.end(),
                                   [&](const auto& seat) { return seat.userId == userId; });
    // The empty id is ruled out explicitly, because it could otherwise match a seat whose own user
    // id is empty.
    if (userId.empty() || mine == ended.results.end()) return "";
    const std::string xp = engine::Tr("match.result.xp", Signed(mine->xpGained));
    if (!ended.ranked) return xp;
    return engine::Tr("match.result.rating", Signed(mine->ratingChange), xp);
}

}  // namespace

// Blank names are skipped, not shown. A seat missing from the snapshot still gets its colour's
// name, and a colour outside 0 to 3 gives "?".
std::string SeatLabel(const networking::MatchSnapshot* snapshot, int color) {
    if (const networking::PlayerSnapshot* seat = SeatOf(snapshot, color)) {
        if (!networking::IsBlank(seat->displayName)) return seat->displayName;
        if (!networking::IsBlank(seat->username)) return seat->username;
    }
    return color >= 0 && color < 4 ? engine::Tr(kColorKeys[color]) : "?";
}

OnlineResultTexts OnlineResultTexts::For(const networking::MatchSnapshot* snapshot, int localColor,
                                         const std::string& localUserId,
                                         const networking::MatchEndedMessage& ended) {
    // A negative winner colour means nobody won. It is tested first, so players and watchers read
    // the same text.
    if (ended.winnerColor < 0) {
        const std::string abandoned = engine::Tr("match.abandoned");
        return {abandoned, abandoned};
    }
    if (localColor < 0) {
        const std::string text = engine::Tr("match.wins", SeatLabel(snapshot, ended.winnerColor));
        return {text, text};
    }
    // Either seat can be null, in which case only equal colours count as a win. A found winner
    // also implies a snapshot, which is why its mode can be read below. For example, in
    // "teams_2v2" with winner colour 0, local colour 2, both on team 1 and winnerTeam 1, the local
    // player has won.
    const networking::PlayerSnapshot* winner = SeatOf(snapshot, ended.winnerColor);
    const networking::PlayerSnapshot* local = SeatOf(snapshot, localColor);
    // In a team match the winner's partner wins too.
    const bool won = ended.winnerColor == localColor ||
                     (winner && local && winner->team == local->team &&
                      ended.winnerTeam == local->team && snapshot->mode == "teams_2v2");
    const std::string title = engine::Tr(won ? "match.victory" : "match.defeat");
    const std::string gains = GainsLine(ended, localUserId);
    return {title, gains.empty() ? title : title + "\n" + gains};
}

}  // namespace velmora::presentation
