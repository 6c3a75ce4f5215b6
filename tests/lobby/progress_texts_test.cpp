/*
 * Checks the lobby's text builders by exact string equality: mission titles, rewards, chest waits
 * and event rows. Each case passes plain values or a hand-filled snapshot and needs no server or
 * running client. The expected strings are English, so the cases depend on the English tables
 * being the active ones.
 */
#include "lobby/progress_texts.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/localization/localization.hpp"
#include "ui/utc_time_text.hpp"

namespace velmora::lobby {
namespace {

TEST(ProgressTexts, MissionTitlesByType) {
    EXPECT_EQ(MissionTitle("wins", 3), "WIN 3 MATCHES");
    EXPECT_EQ(MissionTitle("matches", 2), "PLAY 2 MATCHES");
    EXPECT_EQ(MissionTitle("finishes", 8), "FINISH 8 PAWNS");
    EXPECT_EQ(MissionTitle("sixes", 10), "DRAW 10 SIXES");
    // The count picks the word form: 10 gives SIXES, 1 gives SIX.
    EXPECT_EQ(MissionTitle("sixes", 1), "DRAW 1 SIX");
    EXPECT_EQ(MissionTitle("online_matches", 2), "PLAY 2 ONLINE MATCHES");
    EXPECT_EQ(MissionTitle("default", 1), "DEFAULT") << "not the key of the untyped title";
    // A type without a title of its own falls back to its upper-cased name and drops the count; an
    // empty type leaves only the general word.
    EXPECT_EQ(MissionTitle("daily_bonus", 1), "DAILY_BONUS");
    EXPECT_EQ(MissionTitle("", 1), "MISSION");
}

TEST(ProgressTexts, RewardsNameOnlyTheirParts) {
    EXPECT_EQ(SeasonRewardText(100, 0, "pawn_ember"), "100 COINS + Ember Pawns");
    EXPECT_EQ(SeasonRewardText(0, 0, "pawn_gold"), "pawn_gold") << "not in the tables yet";
    EXPECT_EQ(SeasonRewardText(0, 5, ""), "5 GEMS");
    // A blank item id counts as no item, so with no coins or gems the text is a dash, not an empty
    // label.
    EXPECT_EQ(SeasonRewardText(0, 0, " "), "\u2014");
    networking::AchievementSnapshot achievement;
    achievement.rewardGems = 3;
    achievement.rewardItemId = "frame_gilded";
    // Unlike a season reward, an achievement keeps its coin part at zero.
    EXPECT_EQ(AchievementRewardText(achievement), "+0 COINS + 3 GEMS + Gilded Frame");
    EXPECT_EQ(PaidText(50, 0), "+50 coins");
    EXPECT_EQ(PaidText(50, 2), "+50 coins + 2 gems");
}

TEST(ProgressTexts, ChestWaitsInHoursAndMinutes) {
    constexpr std::int64_t now = 1'800'000'000;
    // 7559 seconds hold 125 whole minutes, shown as 02:05: the last 59 seconds are dropped, not
    // rounded up.
    EXPECT_EQ(TimeUntil(now + 2 * 3600 + 5 * 60 + 59, now), "READY IN 02:05");
    EXPECT_EQ(TimeUntil(now - 10, now), "READY IN 00:00");
    // Hours run on past 24 and may take three digits; they are not turned into days.
    EXPECT_EQ(TimeUntil(now + 125 * 3600, now), "READY IN 125:00");
    networking::ChestsStatusResponse state;
    state.victoryWins = 2;
    state.victoryTarget = 3;
    state.freeAvailable = true;
    EXPECT_EQ(FreeChestText(state, now), "FREE CHEST\nREADY");
    EXPECT_EQ(VictoryChestText(state), "VICTORY CHEST\n2/3");
    EXPECT_EQ(TournamentChestText(state), "TOURNAMENT CHEST\n0 READY");
}

TEST(ProgressTexts, EventRows) {
    EXPECT_EQ(engine::Tr(NoEventsKey), "No active events right now.");
    networking::EventSnapshot rush{.title = "weekend rush",
                                   .endsAt = 0,
                                   .coinMultiplier = 1.5f,
                                   .xpMultiplier = 2.0f,
                                   .contentLabel = "",
                                   .remote = false};
    networking::EventSnapshot year = rush;
    year.title = "";
    year.endsAt = 1767225600;  // 2026-01-01 00:00 UTC
    // An end of 0 means no "Ends" line, while an empty title falls back to EVENT.
    EXPECT_EQ(EventText(rush), "WEEKEND RUSH\nCOINS x1.5   \u2022   XP x2");
    EXPECT_EQ(EventText(year), "EVENT\nCOINS x1.5   \u2022   XP x2\nEnds: 2026-01-01 00:00 UTC");
    // A shipped event is named by its id in the tables; an unknown id keeps the title.
    networking::EventSnapshot neon = rush;
    neon.id = "neon_nights";
    neon.title = "Neon Nights (renamed)";
    EXPECT_EQ(EventText(neon), "NEON NIGHTS\nCOINS x1.5   \u2022   XP x2");
    neon.id = "autumn_fair";
    EXPECT_EQ(EventText(neon), "NEON NIGHTS (RENAMED)\nCOINS x1.5   \u2022   XP x2");
    // The next event: marked as next, with its start.
    networking::EventSnapshot next = rush;
    next.startsAt = 1767225600;
    next.endsAt = 1767225600 + 86400;
    // Both times are set, but only the start is printed.
    EXPECT_EQ(UpcomingEventText(next),
              "NEXT: WEEKEND RUSH\nCOINS x1.5   \u2022   XP x2\nStarts: 2026-01-01 00:00 UTC");
    EXPECT_EQ(EventArtDownloadText(0.424f), "DOWNLOADING ART 42%");
    // A fraction above 1 is held at 100%.
    EXPECT_EQ(EventArtDownloadText(1.5f), "DOWNLOADING ART 100%");
    EXPECT_EQ(Multiplier(1.25f), "1.25");
    // A time too large for a calendar date gives empty text.
    EXPECT_EQ(ui::FormatUtc(INT64_MAX), "");
}

}  // namespace
}  // namespace velmora::lobby
