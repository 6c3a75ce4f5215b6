/*
 * Plays online matches between two whole clients and a real server, steering both mainly by taps
 * on named nodes. One test queues both for a quick match, plays it to the result screens and goes
 * back to the lobby to compare the profiles. The other opens a private room on one client, joins
 * it by code on the other and stops once both match scenes are up. Progress comes from pumping
 * both clients together, so each wait needs a condition that their frames can fulfil.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "match/match_presentation_controller.hpp"
#include "match/pawn_view.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "tests/lobby/online_fixture.hpp"

namespace velmora::testing {
namespace {

TEST_F(OnlineFixture, QuickMatchPlayedByTapsToTheEndCountsInBothProfiles) {
    StartBoth();
    for (GameClient* client : {&a, &b}) {
        ASSERT_TRUE(client->Tap("PlayOnline"));
        ASSERT_TRUE(client->Tap("QuickOneVsOne"));
        EXPECT_EQ(client->TextOf("RoomCode"), "QUICK MATCH");
    }
    WaitForMatchScenes();
    // The snapshot supplies the expected names: the plate of each player's color must show that
    // player's username.
    const networking::MatchSnapshot* snapshot = a.Realtime()->LastSnapshot();
    ASSERT_NE(snapshot, nullptr);
    for (const networking::PlayerSnapshot& player : snapshot->players) {
        engine::Node* plate = a.Engine().FindNode("Seat" + std::to_string(player.color));
        ASSERT_NE(plate, nullptr) << player.color;
        EXPECT_EQ(plate->Find("Name")->GetComponent<engine::Text>()->GetText(), player.username);
    }
    EXPECT_EQ(a.Engine().FindNode("Seat1"), nullptr) << "no green seat in one against one";

    // Watch the pictures follow the server while both play by taps.
    int reveals = 0;
    // Counts the applied-move messages that a receives, not pawn views on the board.
    int walkedPawns = 0;
    std::set<int> timersSeen;
    networking::MatchRealtimeService& realtime = *a.Realtime();
    engine::EventSubscription<const networking::CardResultMessage&> cards(
        realtime.CardResultReceived, [&](const auto&) { ++reveals; });
    engine::EventSubscription<const networking::MoveAppliedMessage&> moves(
        realtime.MoveApplied, [&](const auto&) { ++walkedPawns; });
    const bool ended = PumpUntil(
        {&a, &b},
        [&] {
            a.PlayTurnStep();
            b.PlayTurnStep();
            const std::string timer = ActiveTimerText(a);
            // ActiveTimerText returns "" unless the text starts with a digit, so std::stoi is
            // given a number to parse.
            if (!timer.empty()) timersSeen.insert(std::stoi(timer));
            return ResultShown(a) && ResultShown(b);
        },
        120);
    ASSERT_TRUE(ended);
    EXPECT_GT(reveals, 10);
    EXPECT_GT(walkedPawns, 10);
    // The timer is sampled once per pump step, so 14 is accepted too in case the first second has
    // already passed.
    EXPECT_TRUE(timersSeen.count(15) || timersSeen.count(14))
        << "the countdown starts at the turn's seconds";

    const std::string resultA = ResultText(a);
    const std::string resultB = ResultText(b);
    EXPECT_NE(resultA, resultB);
    // The winner reads VICTORY and the loser DEFEAT, each with the experience gained.
    const bool aWon = resultA.rfind("VICTORY", 0) == 0;
    EXPECT_EQ(aWon ? resultA : resultB, "VICTORY\n+50 XP  \u2022  +50 COINS");
    EXPECT_EQ(aWon ? resultB : resultA, "DEFEAT\n+20 XP  \u2022  +15 COINS");
    EXPECT_EQ(a.Quorvi()->CurrentMatch(), nullptr);
    EXPECT_FALSE(a.Engine().GetStore().Has(networking::QuorviGameService::ActiveMatchKey));

    for (GameClient* client : {&a, &b}) ASSERT_TRUE(client->Tap("BackButton"));
    // ProfileMatches gives -1 while the lobby or its profile is absent, so this wait also spans
    // the return from the match.
    ASSERT_TRUE(
        PumpUntil({&a, &b}, [&] { return ProfileMatches(a) == 1 && ProfileMatches(b) == 1; }));
    const auto& profileA = *a.Lobby()->CurrentProfile();
    const auto& profileB = *b.Lobby()->CurrentProfile();
    // The sums hold whoever won; the last check then ties a's win count to the result text it
    // showed.
    EXPECT_EQ(profileA.wins + profileB.wins, 1);
    EXPECT_EQ(profileA.losses + profileB.losses, 1);
    EXPECT_EQ(profileA.wins, aWon ? 1 : 0);
}

TEST_F(OnlineFixture, PrivateRoomCreatedByOneIsJoinedByCodeByTheOther) {
    StartBoth();
    ASSERT_TRUE(a.Tap("PrivateRoom"));
    ASSERT_TRUE(a.Tap("CreateTwoClassic"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !a.Lobby()->CurrentRoomCode().empty(); }));
    const std::string code = a.Lobby()->CurrentRoomCode();
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(a.TextOf("RoomCode"), code);
    EXPECT_EQ(a.TextOf("Status"), "Share this code with your friends.");
    ASSERT_TRUE(a.Tap("CopyCode"));
    EXPECT_EQ(a.Engine().GetPlatform().ClipboardText(), code);

    ASSERT_TRUE(b.Tap("PrivateRoom"));
    // A code ABCDEF would be entered as "  abcdef ", so joining has to cope with lower case and
    // surrounding spaces.
    b.Lobby()->joinCodeInput->SetText("  " + Lowered(code) + " ");
    ASSERT_TRUE(b.Tap("Join"));
    WaitForMatchScenes();
    EXPECT_EQ(b.Lobby(), nullptr);
}

}  // namespace
}  // namespace velmora::testing
