/*
 * Checks how a profile response is turned into the text of the profile screen: a fixed, ordered
 * list of label and value pairs, and one line naming the equipped cosmetics. No client or server
 * is involved; the responses are filled in by hand.
 */
#include <gtest/gtest.h>

#include "lobby/profile_stats_view.hpp"

namespace velmora::lobby {
namespace {

TEST(ProfileStatsTest, TheTableReadsEveryFigureWithItsLabel) {
    networking::ProfileResponse p;
    p.level = 3;
    p.xp = 240;
    p.matches = 9;
    // The nearest float to 55.55 is slightly below it, about 55.549999, so one decimal gives 55.5
    // and not 55.6.
    p.winRate = 55.55f;
    p.wins = 5;
    p.losses = 4;
    p.winStreak = 2;
    p.bestWinStreak = 3;
    p.rankName = "Silver";
    p.rating = 1040;
    p.globalRank = 12;
    p.captures = 7;
    p.finishedPawns = 20;
    p.tournamentWins = 1;
    const char* const expected[][2] = {
        {"LEVEL", "3"},       {"XP", "240"},           {"MATCHES", "9"},  {"WIN RATE", "55.5%"},
        {"WINS", "5"},        {"LOSSES", "4"},         {"STREAK", "2"},   {"BEST STREAK", "3"},
        {"RANK", "Silver"},   {"POINTS", "1040"},      {"GLOBAL", "#12"}, {"CAPTURES", "7"},
        {"PAWNS HOME", "20"}, {"TOURNAMENT WINS", "1"}};
    const std::vector<ProfileStat> stats = ProfileStats(p);
    // Must stop the test on a mismatch, because the loop indexes both lists by the same i.
    ASSERT_EQ(stats.size(), std::size(expected));
    for (std::size_t i = 0; i < stats.size(); ++i) {
        EXPECT_EQ(stats[i].label, expected[i][0]) << i;
        EXPECT_EQ(stats[i].value, expected[i][1]) << i;
    }
}

TEST(ProfileStatsTest, ABlankRankNameReadsAsADash) {
    networking::ProfileResponse p;
    // Index 8 is the RANK row of the table above, counted from zero.
    EXPECT_EQ(ProfileStats(p)[8].label, "RANK");
    EXPECT_EQ(ProfileStats(p)[8].value, "-");
}

// The cosmetics line stays hidden (empty) until the player has something equipped.
TEST(ProfileStatsTest, CosmeticsShowOnlyWhenSomethingIsEquipped) {
    struct Case {
        const char* name;
        std::optional<networking::EquippedSnapshot> equipped;
        const char* text;
    };
    // The snapshot's first field is the frame and its second the card, yet the text puts CARD
    // first. A missing snapshot and a blank one both give an empty line, and an unknown id is
    // printed as it is.
    const Case cases[] = {
        {"none", std::nullopt, ""},
        {"all blank", networking::EquippedSnapshot{}, ""},
        {"a card back", networking::EquippedSnapshot{"", "card_royal", "", "", ""},
         "CARD  Royal Cards"},
        {"card and frame", networking::EquippedSnapshot{"frame_gilded", "card_royal", "", "", ""},
         "CARD  Royal Cards     FRAME  Gilded Frame"},
        {"an item the tables do not know yet", networking::EquippedSnapshot{"", "card_gold"},
         "CARD  card_gold"},
    };
    for (const Case& c : cases) {
        networking::ProfileResponse p;
        p.equipped = c.equipped;
        EXPECT_EQ(CosmeticsText(p), c.text) << c.name;
    }
}

}  // namespace
}  // namespace velmora::lobby
