/*
 * Runs the lobby scene in a headless engine and checks what its controller leaves in labels,
 * inputs, panels, the clipboard and the scene count. The tests call the controller's methods
 * directly and hand it snapshots and profiles built by hand, so no server takes part. Scene loads
 * and key presses are followed by a frame before their outcome is checked, while label and
 * clipboard changes are read right after the call. The tests share one fixture class, and
 * GoogleTest builds a fresh fixture for each test, so no panel, profile or load count carries
 * over.
 */
#include "lobby/lobby_controller.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/headless/headless_app.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/platform/platform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "lobby/lobby_scene.hpp"
#include "lobby/lobby_texts.hpp"
#include "ui/scene_names.hpp"

namespace velmora::lobby {
namespace {

// The lobby scene without any service, and a "Match" scene that counts its loads.
class LobbyControllerTest : public ::testing::Test {
  protected:
    // The scenes are registered before the lobby is loaded by name, and frames run before the
    // lookup, so the controller exists by the time it is searched for. If none is found the
    // pointer stays null, which the first test asserts.
    LobbyControllerTest() {
        // The tests read node and text state, not pixels, so drawing is left out.
        engine.SetDrawEnabled(false);
        engine.RegisterScene(scenes::kLobbySceneName, BuildLobbyScene);
        engine.RegisterScene("Match", [this](engine::Engine&) { ++matchLoads; });
        engine.LoadScene(scenes::kLobbySceneName);
        app.Frames(2);
        lobby = engine.FindComponent<LobbyController>();
    }

    // Sets just the two flags that the load decision is tested on; the other fields keep their
    // defaults.
    static networking::MatchSnapshot Snapshot(bool started, bool gameOver) {
        networking::MatchSnapshot snapshot;
        snapshot.started = started;
        snapshot.gameOver = gameOver;
        return snapshot;
    }

    engine::HeadlessApp app{1080, 1920};
    // Must stay below `app`: members are initialised in declaration order, and this reference is
    // taken from the app.
    engine::Engine& engine = app.GetEngine();
    // Found in the loaded scene, not owned here. The test that moves on to "Match" no longer reads
    // it after that load.
    LobbyController* lobby = nullptr;
    int matchLoads = 0;
};

// With no service there is no profile to show, so the labels are blank and not filled with
// invented values.
TEST_F(LobbyControllerTest, WithoutTheServiceTheLobbyStaysHomeWithEmptyHeader) {
    // Stops the test here when the scene has no controller, because the lines below dereference
    // it.
    ASSERT_NE(lobby, nullptr);
    EXPECT_NE(engine.FindNode("HomePanel"), nullptr);
    EXPECT_EQ(lobby->playerNameText->GetText(), "");
    EXPECT_EQ(lobby->walletText->GetText(), "");
    EXPECT_EQ(lobby->statusText->GetText(), "");
}

// Three inputs must not load the match: no snapshot, a finished match and one that has not
// started. The frame after them gives a wrongly requested load the chance to run, so the count of
// 0 means something.
TEST_F(LobbyControllerTest, OnlyAStartedUnfinishedSnapshotLoadsTheMatchAndOnlyOnce) {
    lobby->OnSnapshot(nullptr);
    const networking::MatchSnapshot over = Snapshot(true, true);
    const networking::MatchSnapshot waiting = Snapshot(false, false);
    lobby->OnSnapshot(&over);
    lobby->OnSnapshot(&waiting);
    app.Frame();
    EXPECT_EQ(matchLoads, 0);

    const networking::MatchSnapshot started = Snapshot(true, false);
    lobby->OnSnapshot(&started);
    EXPECT_EQ(lobby->statusText->GetText(), "Match ready...");
    // The same snapshot arrives again before the frame that carries out the load, and the count
    // must still end at 1, not 2.
    lobby->OnSnapshot(&started);
    app.Frame();
    EXPECT_EQ(matchLoads, 1);
}

// Focus decides which input a refresh may overwrite: the focused one keeps what the player typed,
// the others take the profile's values.
TEST_F(LobbyControllerTest, AProfileRefreshLeavesTheInputBeingEditedAlone) {
    networking::ProfileResponse profile;
    profile.userId = "u_1";
    profile.username = "guest_1";
    // A display name of one space counts as blank, so the username "guest_1" is shown in its
    // place.
    profile.displayName.assign(1, ' ');
    profile.country = "DE";
    lobby->ShowProfile();
    // Only the display name has the focus, so the refresh below keeps "Mir" there but still writes
    // "DE" into the country input.
    app.Input().SetFocus(lobby->displayNameInput);
    lobby->displayNameInput->SetText("Mir");
    lobby->ApplyProfile(profile);
    EXPECT_EQ(lobby->displayNameInput->GetText(), "Mir");
    EXPECT_EQ(lobby->countryInput->GetText(), "DE");
    EXPECT_EQ(lobby->playerNameText->GetText(), "guest_1");
    EXPECT_EQ(lobby->profileIdText->GetText(), "PLAYER ID  u_1");

    // With the focus gone, the same profile replaces "Mir" with "guest_1". This shows that the
    // focus held the text back, not the fact that it had been edited.
    app.Input().SetFocus(nullptr);
    lobby->ApplyProfile(profile);
    EXPECT_EQ(lobby->displayNameInput->GetText(), "guest_1");
}

// No room has been joined here, so the text to copy comes from the waiting panel's label.
TEST_F(LobbyControllerTest, CopyingFallsBackToTheWaitingLabelAndSkipsBlanks) {
    lobby->roomCodeText->SetText("");
    // A marker: if it is still there after the copy, the blank label produced no status message
    // either.
    lobby->SetStatus(engine::Verbatim("before"));
    lobby->CopyRoomCode();
    EXPECT_EQ(lobby->statusText->GetText(), "before");
    EXPECT_EQ(engine.GetPlatform().ClipboardText(), "");

    // Spaces at both ends are dropped and the one between the words is kept.
    lobby->roomCodeText->SetText("  QUICK MATCH ");
    lobby->CopyRoomCode();
    EXPECT_EQ(engine.GetPlatform().ClipboardText(), "QUICK MATCH");
    EXPECT_EQ(lobby->statusText->GetText(), "Room code copied.");
}

// Copying before a profile has been applied changes neither the clipboard nor the status;
// afterwards the same call copies the statistics.
TEST_F(LobbyControllerTest, TheProfileStatisticsAreCopiedAsTextOnceAProfileIsHere) {
    lobby->SetStatus(engine::Verbatim("before"));
    lobby->CopyProfileStats();
    EXPECT_EQ(engine.GetPlatform().ClipboardText(), "") << "no profile yet";
    EXPECT_EQ(lobby->statusText->GetText(), "before");
    networking::ProfileResponse profile;
    profile.level = 4;
    profile.rating = 1010;
    lobby->ApplyProfile(profile);
    lobby->CopyProfileStats();
    EXPECT_EQ(engine.GetPlatform().ClipboardText(), ProfileStatsText(profile));
    // A literal piece of the text is checked as well, since the comparison above uses the same
    // function on both sides and would not notice wrong wording. The rating of 1010 must appear as
    // the points.
    EXPECT_NE(engine.GetPlatform().ClipboardText().find("RANK  -     POINTS  1010"),
              std::string::npos);
    EXPECT_EQ(lobby->statusText->GetText(),
              "Your statistics are copied: paste them anywhere to share them.");
}

// The code is trimmed and put in upper case before it is stored and shown: "  ab12cd " becomes
// "AB12CD" in both places.
TEST_F(LobbyControllerTest, AnInviteShowsTheWaitingPanelWithTheTidiedCode) {
    lobby->ShowWaitingForInvite("  ab12cd ");
    EXPECT_EQ(lobby->CurrentRoomCode(), "AB12CD");
    EXPECT_EQ(lobby->roomCodeText->GetText(), "AB12CD");
    EXPECT_NE(engine.FindNode("WaitingPanel"), nullptr);
    // FindNode passes over hidden nodes, so null here means that the home panel was switched off.
    EXPECT_EQ(engine.FindNode("HomePanel"), nullptr);
    EXPECT_EQ(lobby->statusText->GetText(), "Joined friend room. Waiting for players...");
}

// Escape and the Back key close the shown panel the way its own back button does: to the
// home, the chests to the rewards, the friends to the room being waited in; the home stays.
TEST_F(LobbyControllerTest, EscapeAndBackCloseTheShownPanel) {
    // One row per panel: the method that opens it, the panel expected after closing, and the key
    // that closes it.
    struct Case {
        const char* name;
        void (LobbyController::*show)();
        // A pointer to a member, so the table names a panel without an object; `lobby->*c.after`
        // picks the node of this test's lobby.
        engine::Node* LobbyController::*after;
        engine::Key key;
    };
    // The rows run one after another in the same lobby. "chests" leaves the rewards panel open, so
    // "notifications" starts from there and not from home, which also checks that opening a panel
    // hides whichever was shown.
    const Case cases[] = {
        {"home", &LobbyController::ShowHome, &LobbyController::homePanel, engine::Key::Escape},
        {"modes", &LobbyController::ShowModes, &LobbyController::homePanel, engine::Key::Escape},
        {"private", &LobbyController::ShowPrivate, &LobbyController::homePanel, engine::Key::Back},
        {"profile", &LobbyController::ShowProfile, &LobbyController::homePanel,
         engine::Key::Escape},
        {"offline", &LobbyController::ShowOffline, &LobbyController::homePanel, engine::Key::Back},
        {"rewards", &LobbyController::ShowRewards, &LobbyController::homePanel,
         engine::Key::Escape},
        {"store", &LobbyController::ShowStore, &LobbyController::homePanel, engine::Key::Escape},
        {"season", &LobbyController::ShowSeason, &LobbyController::homePanel, engine::Key::Back},
        {"tournament", &LobbyController::ShowTournament, &LobbyController::homePanel,
         engine::Key::Escape},
        {"events", &LobbyController::ShowEvents, &LobbyController::homePanel, engine::Key::Escape},
        {"achievements", &LobbyController::ShowAchievements, &LobbyController::homePanel,
         engine::Key::Escape},
        {"chests", &LobbyController::ShowChests, &LobbyController::rewardsPanel,
         engine::Key::Escape},
        {"notifications", &LobbyController::ShowNotifications, &LobbyController::homePanel,
         engine::Key::Back},
        {"friends", &LobbyController::ShowFriends, &LobbyController::homePanel,
         engine::Key::Escape},
    };
    // Collects the panels whose own active flag is set. Comparing the whole list with a single
    // expected node checks two things at once: the right panel is open and no other one is.
    const auto shown = [&] {
        std::vector<engine::Node*> active;
        for (engine::Node* panel :
             {lobby->homePanel, lobby->modePanel, lobby->privatePanel, lobby->waitingPanel,
              lobby->profilePanel, lobby->rewardsPanel, lobby->offlinePanel, lobby->storePanel,
              lobby->seasonPanel, lobby->tournamentPanel, lobby->eventsPanel,
              lobby->achievementsPanel, lobby->chestsPanel, lobby->friendsPanel,
              lobby->notificationsPanel}) {
            if (panel && panel->ActiveSelf()) active.push_back(panel);
        }
        return active;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (lobby->*c.show)();
        app.Frame();
        // Checked before the key press, so a panel that failed to open is not mistaken for one
        // that closed correctly.
        ASSERT_EQ(shown().size(), 1u) << "one panel at a time";
        // The press takes effect in the frame that follows, so the panels are read after it.
        app.Input().PressKey(c.key);
        app.Frame();
        EXPECT_EQ(shown(), std::vector<engine::Node*>{lobby->*c.after});
    }

    // Must come after the loop: the "friends" row expects home, which holds only while no room is
    // being waited in. With the room "abc123" open, the same Escape has to lead back to the
    // waiting panel.
    lobby->ShowWaitingForInvite("abc123");
    lobby->ShowFriends();
    app.Input().PressKey(engine::Key::Escape);
    app.Frame();
    EXPECT_EQ(shown(), std::vector<engine::Node*>{lobby->waitingPanel}) << "back to the room";
}

}  // namespace
}  // namespace velmora::lobby
