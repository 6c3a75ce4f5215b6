/*
 * Walks the lobby's matchmaking, room code and profile panels by tapping through them, then checks
 * the status line and which panel is showing. Both clients are started each time, but a does all
 * the acting, so its ranked search finds no opponent and runs through its stages. One case stops
 * the server after the lobby has loaded, to see how a failed start is reported. Panels are told
 * apart by whether their node can be found.
 */
#include <gtest/gtest.h>

#include "engine/store/key_value_store.hpp"
#include "match/offline_match_controller.hpp"
#include "tests/lobby/online_fixture.hpp"
#include "ui/match_launch.hpp"

namespace velmora::testing {
namespace {

TEST_F(OnlineFixture, RankedSearchStatusFollowsTheStagesAndCancelLandsOnThePlayModes) {
    StartBoth();
    ASSERT_TRUE(a.Tap("PlayOnline"));
    ASSERT_TRUE(a.Tap("RankedOneVsOne"));
    EXPECT_EQ(a.TextOf("RoomCode"), "RANKED");
    EXPECT_EQ(a.Engine().GetStore().GetString(scenes::MatchLaunch::ContextKey, ""), "online");

    const char* stages[] = {"Searching similar skill (\u00b175)...",
                            "Expanding skill range (\u00b1150)...",
                            "Expanding skill range (\u00b1300)...", "Expanding search globally..."};
    // Seconds given to one large frame before each check, counted from the previous stage: the
    // changes fall near 8, 16 and 26 seconds of searching.
    const double waits[] = {0, 8, 8, 10};
    for (int stage = 0; stage < 4; ++stage) {
        if (waits[stage] > 0) a.Frame(waits[stage]);
        EXPECT_TRUE(PumpUntil({&a}, [&] { return a.TextOf("Status") == stages[stage]; }))
            << "stage " << stage << " shows " << a.TextOf("Status");
    }

    ASSERT_TRUE(a.Tap("Cancel"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Engine().FindNode("ModePanel") != nullptr; }));
    EXPECT_EQ(a.Engine().FindNode("PrivatePanel"), nullptr);
    EXPECT_EQ(a.TextOf("Status"), "");
    EXPECT_EQ(a.Lobby()->CurrentRoomCode(), "");
}

TEST_F(OnlineFixture, ASearchThatCannotStartReturnsToTheModesWithItsError) {
    StartBoth();
    // Stopped after StartBoth, which needs the server to load the profiles.
    server.Stop();
    ASSERT_TRUE(a.Tap("PlayOnline"));
    ASSERT_TRUE(a.Tap("RankedOneVsOne"));
    ASSERT_TRUE(PumpUntil({&a}, [&] {
        // rfind with position 0 tests for a prefix, so the reason after the colon may vary.
        return a.TextOf("Status").rfind("Matchmaking failed: ", 0) == 0;
    })) << a.TextOf("Status");
    EXPECT_NE(a.Engine().FindNode("ModePanel"), nullptr);
    EXPECT_EQ(a.Engine().FindNode("WaitingPanel"), nullptr);
}

TEST_F(OnlineFixture, RoomCodesOfTheWrongLengthAreRefusedWithoutAsking) {
    StartBoth();
    ASSERT_TRUE(a.Tap("PrivateRoom"));
    // Five characters, seven characters and blanks: none of them makes a code of six.
    for (const char* typed : {"ab12c", "ab12cde", "   "}) {
        a.Lobby()->joinCodeInput->SetText(typed);
        ASSERT_TRUE(a.Tap("Join"));
        EXPECT_EQ(a.TextOf("Status"), "Enter a 6-character room code.") << typed;
    }
    // Six characters pass the length check, so this code does reach the server, which refuses it.
    a.Lobby()->joinCodeInput->SetText("ZZZZZZ");
    ASSERT_TRUE(a.Tap("Join"));
    EXPECT_EQ(a.TextOf("Status"), "Joining room...");
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.TextOf("Status") != "Joining room..."; }));
    EXPECT_EQ(a.TextOf("Status").rfind("Room join failed: ", 0), 0u) << a.TextOf("Status");
    EXPECT_NE(a.Engine().FindNode("PrivatePanel"), nullptr);
}

TEST_F(OnlineFixture, ProfileEditsAreSavedAndShownInTheHeader) {
    StartBoth();
    ASSERT_TRUE(a.Tap("ProfileButton"));
    EXPECT_EQ(a.TextOf("PlayerId"), "PLAYER ID  " + a.Lobby()->CurrentProfile()->userId);
    a.Lobby()->displayNameInput->SetText("Mira");
    a.Lobby()->countryInput->SetText("GB");
    ASSERT_TRUE(a.Tap("Save"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.TextOf("Status") == "Profile saved."; }));
    EXPECT_EQ(a.TextOf("PlayerName"), "Mira");
    EXPECT_EQ(a.Lobby()->CurrentProfile()->country, "GB");
    // No flag was entered; it follows from the saved country.
    EXPECT_EQ(a.Lobby()->CurrentProfile()->flag, "GB");
}

}  // namespace
}  // namespace velmora::testing
