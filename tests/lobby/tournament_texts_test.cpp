/*
 * Checks the wording that the lobby builds from tournament snapshots: the bracket, player names,
 * state labels, elimination and the two-line summary. Every case passes values made in place and
 * compares the result, often a whole string, so a moved bullet, separator or blank line fails it.
 * The bracket and name cases share one list of people.
 */
#include "lobby/tournament_texts.hpp"

#include <gtest/gtest.h>

namespace velmora::lobby {
namespace {

using networking::TournamentGameSnapshot;
using networking::TournamentParticipantSnapshot;

// "c" has an empty name and "x" is not listed at all, so both ways to the "Player" fallback are
// covered.
const std::vector<TournamentParticipantSnapshot> kPeople = {
    {"a", "alice"}, {"b", "bob"}, {"c", ""}};

// The winner decides the status: with "b" as winner the game is "completed", with none it is
// "live".
TournamentGameSnapshot Game(int round, int slot, std::string a, std::string b,
                            std::string winner = "") {
    return {.round = round,
            .slot = slot,
            .playerA = std::move(a),
            .playerB = std::move(b),
            .status = winner.empty() ? "live" : "completed",
            .winnerUserId = std::move(winner)};
}

TEST(TournamentTexts, TheBracketRoundAfterRound) {
    EXPECT_EQ(BuildBracket(nullptr, kPeople, {}),
              "Bracket will be generated when all players register.");
    // Rounds 1 and 3 only: round 2 keeps its heading; slot 8 and a second game in a slot are
    // never shown.
    const std::vector<TournamentGameSnapshot> games = {Game(1, 0, "a", "b", "b"),
                                                       Game(1, 8, "a", "b"), Game(1, 0, "c", "x"),
                                                       Game(3, 0, "c", "x")};
    // Slot 0 of round 1 goes to the first game given, alice against bob, and the later c against x
    // is dropped.
    EXPECT_EQ(BuildBracket(nullptr, kPeople, games),
              "ROUND 1\n\u2022 alice  vs  bob   \u2192   bob\n\nROUND 2\n\nROUND 3\n"
              "\u2022 Player  vs  Player   [LIVE]");
}

TEST(TournamentTexts, NamesLabelsAndElimination) {
    EXPECT_EQ(NameFor(&kPeople, "a"), "alice");
    EXPECT_EQ(NameFor(&kPeople, "c"), "Player");
    EXPECT_EQ(NameFor(&kPeople, "nobody"), "Player");
    // A blank id gives an empty text, not "Player", and so does a missing list.
    EXPECT_EQ(NameFor(&kPeople, " "), "");
    EXPECT_EQ(NameFor(nullptr, "a"), "");
    const std::string running = "running", odd = "paused";
    EXPECT_EQ(TournamentStateLabel(&running), "LIVE");
    EXPECT_EQ(TournamentStateLabel(&odd), "PAUSED");
    EXPECT_EQ(TournamentStateLabel(nullptr), "UNKNOWN");
    // Only "a" has lost a decided game. "b" won one and plays on, and the live game's empty winner
    // must not count against "c".
    const std::vector<TournamentGameSnapshot> games = {Game(1, 0, "a", "b", "b"),
                                                       Game(2, 0, "b", "c")};
    EXPECT_TRUE(IsEliminated("a", &games));
    EXPECT_FALSE(IsEliminated("b", &games));
    EXPECT_FALSE(IsEliminated("c", &games));
    EXPECT_FALSE(IsEliminated("", &games));
}

TEST(TournamentTexts, TheSummaryOfARunningTournament) {
    networking::TournamentStateSnapshot t{.status = "running", .capacity = 8, .currentRound = 2};
    // Default participants will do here, as the expected text takes just their number, 8 of 8.
    t.participants.resize(8);
    networking::TournamentConfigSnapshot config{.championCoins = 1500, .championGems = 20};
    EXPECT_EQ(TournamentSummary(t, config),
              "8/8 PLAYERS  \u2022  LIVE  \u2022  ROUND 2\nFREE ENTRY  \u2022  "
              "CHAMPION REWARD  1,500 COINS + 20 GEMS");
    config.entryCoins = 1200;
    EXPECT_EQ(TournamentSummary(t, config),
              "8/8 PLAYERS  \u2022  LIVE  \u2022  ROUND 2\nENTRY FEE  1,200 COINS  \u2022  "
              "CHAMPION REWARD  1,500 COINS + 20 GEMS");
}

}  // namespace
}  // namespace velmora::lobby
