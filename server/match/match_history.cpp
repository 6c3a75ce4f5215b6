/*
 * Serves a player's past matches as pages of rows and single matches as replays. Both paths get a
 * StoredCardExport and pass it to RowOf, which joins it with the stored state and the result
 * summary and runs the card check. MatchHistoryPage walks the list with a cursor, while
 * MatchReplayFor first makes sure that the user had a seat and that the match has ended. Bad
 * requests are reported as ApiError.
 */
#include "server/match/match_history.hpp"

#include <charconv>
#include <nlohmann/json.hpp>

#include "protocol/card_sequence/stored_match_check.hpp"
#include "server/common/api_error.hpp"
#include "server/match/match_export.hpp"

namespace velmora::server {
namespace {

using networking::CardCheckResult;
using networking::HistoryMatch;
using networking::HistoryPlayer;
using nlohmann::json;

// The refusal text in MatchHistoryPage spells this number out, so change both together.
constexpr int kMostPerPage = 20;

// The cursor is the last row of a page, "<endedAt>.<matchId>"; the next page starts after it.
std::string CursorOf(const PlayedMatch& played) {
    return std::to_string(played.EndedAt) + "." + played.MatchId;
}

PlayedMatch ReadCursor(const std::string& cursor) {
    // An empty cursor asks for the first page and gives a default PlayedMatch as the starting
    // point.
    if (cursor.empty()) return {};
    const std::size_t dot = cursor.find('.');
    PlayedMatch after;
    // The time must fill everything before the first dot: "1700.abc" gives 1700 and "abc", while
    // "17x.abc" is refused because the number stops early.
    const char* end = cursor.data() + (dot == std::string::npos ? cursor.size() : dot);
    const auto [last, error] = std::from_chars(cursor.data(), end, after.EndedAt);
    // The missing dot is tested first, as the length sum at the end makes sense only with a real
    // position. Zero and negative times are refused, and so is an id longer than 128 characters.
    if (dot == std::string::npos || error != std::errc() || last != end || after.EndedAt <= 0 ||
        cursor.size() - dot - 1 > 128) {
        throw ApiError::InvalidArgument("cursor is not one this server wrote.");
    }
    after.MatchId = cursor.substr(dot + 1);
    return after;
}

std::string CardCheckWord(CardCheckResult::Outcome outcome) {
    switch (outcome) {
        case CardCheckResult::Outcome::Verified:
            return "verified";
        case CardCheckResult::Outcome::Failed:
            return "failed";
        case CardCheckResult::Outcome::Unverifiable:
            break;
    }
    // Also the answer for an outcome outside the listed ones.
    return "unverifiable";
}

// The seats in the stored state's order, which is the export's: names from the state, the
// rest from the result summary.
std::vector<HistoryPlayer> PlayersOf(const json& state, const json& summary,
                                     const networking::MatchCardExport& cards) {
    std::vector<HistoryPlayer> players;
    const json& seats = state.at("seats");
    // State and export are paired by index, and the loop stops at the shorter of the two.
    for (std::size_t i = 0; i < seats.size() && i < cards.seats.size(); ++i) {
        const json& seat = seats[i];
        std::string name = seat.value("displayName", std::string());
        // Falls back to the username when the display name is missing or empty.
        if (name.empty()) name = seat.value("username", std::string());
        HistoryPlayer player{.userId = seat.value("userId", std::string()),
                             .name = std::move(name),
                             .bot = seat.value("serverBot", false),
                             .color = cards.seats[i].color,
                             .team = cards.seats[i].team};
        for (const json& result : summary.value("seats", json::array())) {
            // Results are matched by color, not by position. The default of -1 keeps a result
            // without a color from matching a seat with color 0, and a seat without a result keeps
            // won at its default.
            if (result.value("color", -1) == player.color) player.won = result.value("won", false);
        }
        players.push_back(std::move(player));
    }
    return players;
}

// The history row of an ended match with its card export; `userId` sat in it.
HistoryMatch RowOf(MatchStorage& storage, const std::string& userId, std::int64_t endedAt,
                   const networking::MatchCardExport& cards) {
    const json state = json::parse(storage.MatchStateText(cards.matchId).value_or("{}"));
    const json summary =
        json::parse(storage.MatchResultText(cards.matchId).value_or("{}"), nullptr, false);
    HistoryMatch row{.matchId = cards.matchId,
                     .endedAt = endedAt,
                     .mode = cards.mode,
                     .ranked = state.value("ranked", false),
                     .players = PlayersOf(state, summary, cards),
                     .cardCheck = CardCheckWord(networking::VerifyMatch(cards).Result)};
    const bool abandoned = summary.value("reason", std::string()) == "abandoned";
    for (const json& seat : summary.value("seats", json::array())) {
        // Color, rating change and result are those of the asking user; the same match gives
        // another row to an opponent.
        if (seat.value("userId", std::string()) != userId) continue;
        row.color = seat.value("color", 0);
        row.ratingChange = seat.value("ratingChange", 0);
        // Abandonment outranks winning: a seat marked as won in an abandoned match still reads
        // "abandoned".
        row.result = abandoned ? "abandoned" : seat.value("won", false) ? "won" : "lost";
    }
    return row;
}

}  // namespace

networking::MatchHistoryResponse MatchHistoryPage(MatchStorage& storage, const std::string& userId,
                                                  const std::string& cursor, int limit) {
    if (limit < 1 || limit > kMostPerPage) {
        throw ApiError::InvalidArgument("limit is from 1 to 20.");
    }
    const PlayedMatch after = ReadCursor(cursor);
    // One more than the page says whether another page follows.
    std::vector<PlayedMatch> played =
        storage.PlayedMatches(userId, after.EndedAt, after.MatchId, limit + 1);
    networking::MatchHistoryResponse page;
    // With a limit of 20, storage is asked for 21. If 21 come back, the last is cut off and the
    // cursor names the twentieth; with 20 or fewer, nextCursor stays unset and the list ends here.
    if (static_cast<int>(played.size()) > limit) {
        played.resize(static_cast<std::size_t>(limit));
        page.nextCursor = CursorOf(played.back());
    }
    for (const PlayedMatch& match : played) {
        page.matches.push_back(
            RowOf(storage, userId, match.EndedAt, StoredCardExport(storage, match.MatchId)));
    }
    return page;
}

networking::MatchReplayResponse MatchReplayFor(MatchStorage& storage, const std::string& userId,
                                               const std::string& matchId) {
    const std::optional<std::string> status = storage.MatchStatus(matchId);
    const std::optional<std::string> state = storage.MatchStateText(matchId);
    bool seated = false;
    if (state && !state->empty()) {
        const json stored = json::parse(*state);
        for (const json& seat : stored.at("seats")) {
            // A seat played by a server bot does not count as the user's, even if the ids agree.
            seated = seated || (seat.value("userId", std::string()) == userId &&
                                !seat.value("serverBot", false));
        }
    }
    // An unknown match and one the user did not sit in get the same answer, so the reply does not
    // reveal that a stranger's match exists.
    if (!status || !seated) {
        throw ApiError::NotFound("match_not_found", "No ended match of yours has that id.");
    }
    // Tested after the seat, so only a player of the match learns that it is running. It also
    // comes before StoredCardExport, which would throw a plain runtime_error for an active match.
    if (*status == "active") {
        throw ApiError(409, "match_running",
                       "The match is still running; its replay opens when it ends.");
    }
    networking::MatchReplayResponse replay{.match = StoredCardExport(storage, matchId)};
    // No end time is read on this path, so the summary carries 0 as its endedAt.
    replay.summary = RowOf(storage, userId, 0, replay.match);
    return replay;
}

}  // namespace velmora::server
