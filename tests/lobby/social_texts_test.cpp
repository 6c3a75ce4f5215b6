/*
 * Checks the texts that the friends and notifications panels build from plain values, by calling
 * their static functions with no scene or server. Time texts depend on the process's time zone, so
 * the second test sets that zone before it formats a time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "lobby/friends_panel_controller.hpp"
#include "lobby/notifications_panel_controller.hpp"

namespace velmora::lobby {
namespace {

TEST(SocialTextsTest, FriendStatesReadAsTheirRowsShowThem) {
    using networking::Friend;
    const auto entry = [](int state, bool online, bool inMatch) {
        Friend f;
        f.state = state;
        f.user.online = online;
        f.user.inMatch = inMatch;
        return f;
    };
    EXPECT_EQ(FriendsPanelController::StateText(entry(0, false, false)), "OFFLINE");
    EXPECT_EQ(FriendsPanelController::StateText(entry(0, true, false)), "ONLINE");
    // The in-match flag is tried only with state 0 and online set, where it replaces ONLINE.
    EXPECT_EQ(FriendsPanelController::StateText(entry(0, true, true)), "IN MATCH");
    EXPECT_EQ(FriendsPanelController::StateText(entry(1, true, false)), "REQUEST SENT");
    EXPECT_EQ(FriendsPanelController::StateText(entry(2, false, false)), "REQUEST RECEIVED");
    EXPECT_EQ(FriendsPanelController::StateText(entry(3, false, false)), "BLOCKED");
    // A state number without a text of its own gives UNKNOWN.
    EXPECT_EQ(FriendsPanelController::StateText(entry(9, false, false)), "UNKNOWN");
}

TEST(SocialTextsTest, NotificationEntriesHaveAReadableSubjectAndALocalTime) {
    setenv("TZ", "UTC", 1);
    // The C library takes up a changed TZ through tzset, so it follows each setenv.
    tzset();
    using N = NotificationsPanelController;
    EXPECT_EQ(N::DisplaySubject("ROOM_INVITE"), "Room invite");
    EXPECT_EQ(N::DisplaySubject("TOURNAMENT_MATCH_READY"), "Tournament match ready");
    EXPECT_EQ(N::DisplaySubject("TOURNAMENT_CHAMPION"), "Tournament champion reward");
    // A subject without its own wording keeps its capitals and just has underscores turned into
    // spaces.
    EXPECT_EQ(N::DisplaySubject("FRIEND_REQUEST"), "FRIEND REQUEST");
    EXPECT_EQ(N::DisplaySubject("  "), "Game notification");
    EXPECT_EQ(N::FormatTime("2026-12-23T02:30:00Z"), "2026-12-23  02:30");
    EXPECT_EQ(N::FormatTime("yesterday"), "yesterday");
    // A time with a numeric offset comes back unchanged, like text that is no time.
    EXPECT_EQ(N::FormatTime("2026-12-23T02:30:00+05:00"), "2026-12-23T02:30:00+05:00");
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    // Tokyo is nine hours ahead of UTC: 20:30 plus 9 hours is 05:30 on the next day.
    EXPECT_EQ(N::FormatTime("2026-12-23T20:30:00Z"), "2026-12-24  05:30") << "the device's zone";
    EXPECT_EQ(N::Entry({.subject = "ROOM_INVITE", .createTime = ""}), "\u2022 Room invite");
    EXPECT_EQ(N::Entry({.subject = "X_Y", .createTime = "soon"}), "\u2022 X Y\nsoon");
}

}  // namespace
}  // namespace velmora::lobby
