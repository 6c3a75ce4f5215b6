/*
 * Checks the functions that turn profile, matchmaking and error values into the texts players
 * read. They are called directly with hand-made values, without an engine or a scene, and the
 * results are compared with whole strings, so spacing and line breaks count too. The cases lean
 * towards the fallbacks: blank names, an unset rank or wallet, a negative range, a null exception.
 */
#include "lobby/lobby_texts.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmora::lobby {
namespace {

// 999 and 1000 lie on either side of the first separator, 1234567 needs two, and the minus sign of
// -45000 is not counted as a digit.
TEST(LobbyTextsTest, ThousandsSeparators) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-45000, "-45,000"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(WithThousands(value), text);
}

TEST(LobbyTextsTest, HeaderLabelsFollowTheProfile) {
    networking::ProfileResponse profile;
    profile.username = "guest_4f2a";
    // A name made of spaces alone counts as blank, so the username is shown.
    profile.displayName.assign(2, ' ');
    profile.level = 7;
    EXPECT_EQ(ShownName(profile), "guest_4f2a");
    EXPECT_EQ(RankLevelText(profile), "BRONZE  \u2022  LV 7");
    EXPECT_EQ(WalletText(profile), "COINS  0     GEMS  0");

    profile.displayName = "Mira";
    // The rank is put in upper case, "Gold" to "GOLD"; with no rank name set, the label above
    // reads "BRONZE".
    profile.rankName = "Gold";
    profile.wallet = networking::WalletSnapshot{12500, 40};
    EXPECT_EQ(ShownName(profile), "Mira");
    EXPECT_EQ(RankLevelText(profile), "GOLD  \u2022  LV 7");
    EXPECT_EQ(WalletText(profile), "COINS  12,500     GEMS  40");
}

TEST(LobbyTextsTest, ProfileStatsHaveSevenPiecesWithTheCosmeticsLast) {
    networking::ProfileResponse profile;
    profile.level = 3;
    profile.xp = 250;
    profile.matches = 4;
    profile.wins = 3;
    profile.losses = 1;
    // Printed with one decimal, so 75 becomes "75.0%".
    profile.winRate = 75;
    profile.winStreak = 2;
    profile.bestWinStreak = 3;
    profile.rating = 1032;
    profile.globalRank = 17;
    profile.captures = 5;
    profile.finishedPawns = 12;
    EXPECT_EQ(ProfileStatsText(profile),
              "LEVEL  3     XP  250\n"
              "MATCHES  4     WINS  3     LOSSES  1\n"
              "WIN RATE  75.0%     STREAK  2     BEST  3\n"
              "RANK  -     POINTS  1032     GLOBAL  #17\n"
              "CAPTURES  5     FINISHED PAWNS  12\n"
              "TOURNAMENT WINS  0\n\n"
              "Default cosmetics");
    // "card_classic" is shown by its display name, while "pawn_round" and "frame_gold" appear as
    // their plain ids.
    profile.equipped =
        networking::EquippedSnapshot{"frame_gold", "card_classic", "pawn_round", "", ""};
    const std::string text = ProfileStatsText(profile);
    // Takes what follows the last blank line, which is the cosmetics piece; the 2 skips both line
    // breaks.
    EXPECT_EQ(text.substr(text.rfind("\n\n") + 2),
              "Card: Classic Cards   Pawn: pawn_round\nBoard:    Frame: frame_gold");
}

// A range of zero or more is not needed to get a text: -1 selects the wording without a number.
// With a range, stage 0 speaks of similar skill (75 gives "±75") and stage 2 of an expanding
// range.
TEST(LobbyTextsTest, MatchmakingStagesByStageAndRange) {
    EXPECT_EQ(MatchmakingStageText(0, -1), "Searching nearby players...");
    EXPECT_EQ(MatchmakingStageText(0, 75), "Searching similar skill (\u00b175)...");
    EXPECT_EQ(MatchmakingStageText(3, -1), "Expanding search globally...");
    EXPECT_EQ(MatchmakingStageText(2, 300), "Expanding skill range (\u00b1300)...");
}

TEST(LobbyTextsTest, FriendlyNamesTheTypeOfAnExceptionWithoutAMessage) {
    EXPECT_EQ(Friendly(nullptr), "unknown error");
    // A message of one space counts as blank, so the type's name is used, without its "std::".
    const std::runtime_error blank(" ");
    EXPECT_EQ(Friendly(&blank), "runtime_error");
    const std::invalid_argument said("Room not found.");
    EXPECT_EQ(Friendly(&said), "Room not found.");
}

}  // namespace
}  // namespace velmora::lobby
