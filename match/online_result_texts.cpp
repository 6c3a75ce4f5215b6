/*
 * Turns the end message of an online match, together with a snapshot that may be null, into a
 * short title for the status line and a longer text for the result panel. The snapshot supplies
 * names, teams, mode and who surrendered; the message supplies the reason, the winner and the
 * gains. Cases are tried in order: abandoned, watcher, then seated player, and the local player's
 * own surrender skips the first two. Only the seated case adds lines below the title.
 */
#include "match/online_result_texts.hpp"

#include <algorithm>

#include "engine/localization/localization.hpp"
#include "ui/text_rules.hpp"

namespace velmora::presentation {

namespace {

constexpr const char* kColorKeys[] = {"match.color.red", "match.color.green", "match.color.yellow",
                                      "match.color.blue"};

// The pointer leads into the snapshot's own player list, so it must not outlive the snapshot.
const networking::PlayerSnapshot* SeatOf(const networking::MatchSnapshot* snapshot, int color) {
    if (!snapshot) return nullptr;
    const auto found = std::find_if(snapshot->players.begin(), snapshot->players.end(),
                                    [&](const auto& player) { return player.color == color; });
    return found != snapshot->players.end() ? &*found : nullptr;
}

// Zero gets a plus as well: 16 gives +16, 0 gives +0 and -12 stays -12.
engine::TextArgument Signed(int value) {
    std::string text = std::to_string(value);
    if (value >= 0) text.insert(text.begin(), '+');
    return engine::TextArgument::Number(text);
}

std::string GainsLine(const networking::MatchEndedMessage& ended, const std::string& userId) {
    const auto mine = std::find_if(ended.results.begin(), ended.results.end(),
                                   [&](const auto& seat) { return seat.userId == userId; });
    // An empty user id yields no line even if the search found a result whose id is empty too.
    if (userId.empty() || mine == ended.results.end()) return "";
    const std::string gains =
        engine::Tr("match.result.gains", engine::Tr("match.result.xp", Signed(mine->xpGained)),
                   engine::Tr("match.result.coins", Signed(static_cast<int>(mine->coins))));
    if (!ended.ranked) return gains;
    return engine::Tr("match.result.rating", Signed(mine->ratingChange), gains);
}

// How the match ended for the local seat when a surrender ended it: "YOU SURRENDERED" (with
// the place in a four-player match, behind every seat still playing), or that the opponents
// did; empty otherwise.
std::string SurrenderLine(const networking::MatchSnapshot* snapshot, int localColor,
                          const networking::MatchEndedMessage& ended) {
    const bool ownEnd = ended.reason == networking::MatchEndedMessage::SurrenderedReason;
    if (!ownEnd && ended.reason != "last_player") return "";
    const networking::PlayerSnapshot* local = SeatOf(snapshot, localColor);
    // A player who gave up earlier still gets the surrender wording when the match later ends for
    // last_player.
    if (ownEnd || (local && local->surrendered)) {
        if (!snapshot || snapshot->mode != "four_player") {
            return engine::Tr("match.result.you_surrendered");
        }
        // With three others still playing, the place is 3 + 1, shown as 4 of 4.
        const auto playing = std::count_if(
            snapshot->players.begin(), snapshot->players.end(),
            [&](const auto& player) { return player.color != localColor && !player.surrendered; });
        return engine::Tr("match.result.surrendered_place",
                          engine::TextArgument::Number(std::to_string(playing + 1)),
                          engine::TextArgument::Number(std::to_string(snapshot->players.size())));
    }
    const bool oneOpponent = snapshot && snapshot->players.size() == 2;
    return engine::Tr(oneOpponent ? "match.result.opponent_surrendered"
                                  : "match.result.opponents_surrendered");
}

}  // namespace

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
    const bool ownEnd = ended.reason == networking::MatchEndedMessage::SurrenderedReason;
    // The local player's surrender can come with no winner while the others play on, so a negative
    // winner colour means abandoned only when that is not the reason.
    if (ended.winnerColor < 0 && !ownEnd) {
        const std::string abandoned = engine::Tr("match.abandoned");
        return {abandoned, abandoned};
    }
    if (localColor < 0 && !ownEnd) {
        const std::string text = engine::Tr("match.wins", SeatLabel(snapshot, ended.winnerColor));
        return {text, text};
    }
    // A winner found here also proves that the snapshot is not null, which the mode test below
    // relies on. Example: winner colour 2 and local colour 0, both in team 0 with winnerTeam 0, is
    // a victory in teams_2v2 but a defeat in four_player.
    const networking::PlayerSnapshot* winner = SeatOf(snapshot, ended.winnerColor);
    const networking::PlayerSnapshot* local = SeatOf(snapshot, localColor);
    // In a team match the winner's partner wins too.
    const bool won =
        !ownEnd && (ended.winnerColor == localColor ||
                    (winner && local && winner->team == local->team &&
                     ended.winnerTeam == local->team && snapshot->mode == "teams_2v2"));
    const std::string title = engine::Tr(won ? "match.victory" : "match.defeat");
    std::string panel = title;
    // The surrender line comes before the gains, and an empty line is skipped so that it leaves no
    // blank row.
    for (const std::string& line :
         {SurrenderLine(snapshot, localColor, ended), GainsLine(ended, localUserId)}) {
        if (!line.empty()) panel += "\n" + line;
    }
    return {title, panel};
}

}  // namespace velmora::presentation
