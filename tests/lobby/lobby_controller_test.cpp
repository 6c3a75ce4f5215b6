#include "lobby/lobby_controller.hpp"

#include <gtest/gtest.h>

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
    LobbyControllerTest() {
        engine.SetDrawEnabled(false);
        engine.RegisterScene(scenes::kLobbySceneName, BuildLobbyScene);
        engine.RegisterScene("Match", [this](engine::Engine&) { ++matchLoads; });
        engine.LoadScene(scenes::kLobbySceneName);
        app.Frames(2);
        lobby = engine.FindComponent<LobbyController>();
    }

    static networking::MatchSnapshot Snapshot(bool started, bool gameOver) {
        networking::MatchSnapshot snapshot;
        snapshot.started = started;
        snapshot.gameOver = gameOver;
        return snapshot;
    }

    engine::HeadlessApp app{1080, 1920};
    engine::Engine& engine = app.GetEngine();
    LobbyController* lobby = nullptr;
    int matchLoads = 0;
};

TEST_F(LobbyControllerTest, WithoutTheServiceTheLobbyStaysHomeWithEmptyHeader) {
    ASSERT_NE(lobby, nullptr);
    EXPECT_NE(engine.FindNode("HomePanel"), nullptr);
    EXPECT_EQ(lobby->playerNameText->GetText(), "");
    EXPECT_EQ(lobby->walletText->GetText(), "");
    EXPECT_EQ(lobby->statusText->GetText(), "");
}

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
    lobby->OnSnapshot(&started);
    app.Frame();
    EXPECT_EQ(matchLoads, 1);
}

TEST_F(LobbyControllerTest, AProfileRefreshLeavesTheInputBeingEditedAlone) {
    networking::ProfileResponse profile;
    profile.userId = "u_1";
    profile.username = "guest_1";
    profile.displayName.assign(1, ' ');
    profile.country = "DE";
    lobby->ShowProfile();
    app.Input().SetFocus(lobby->displayNameInput);
    lobby->displayNameInput->SetText("Mir");
    lobby->ApplyProfile(profile);
    EXPECT_EQ(lobby->displayNameInput->GetText(), "Mir");
    EXPECT_EQ(lobby->countryInput->GetText(), "DE");
    EXPECT_EQ(lobby->playerNameText->GetText(), "guest_1");
    EXPECT_EQ(lobby->profileIdText->GetText(), "PLAYER ID  u_1");

    app.Input().SetFocus(nullptr);
    lobby->ApplyProfile(profile);
    EXPECT_EQ(lobby->displayNameInput->GetText(), "guest_1");
}

TEST_F(LobbyControllerTest, CopyingFallsBackToTheWaitingLabelAndSkipsBlanks) {
    lobby->roomCodeText->SetText("");
    lobby->SetStatus(engine::Verbatim("before"));
    lobby->CopyRoomCode();
    EXPECT_EQ(lobby->statusText->GetText(), "before");
    EXPECT_EQ(engine.GetPlatform().ClipboardText(), "");

    lobby->roomCodeText->SetText("  QUICK MATCH ");
    lobby->CopyRoomCode();
    EXPECT_EQ(engine.GetPlatform().ClipboardText(), "QUICK MATCH");
    EXPECT_EQ(lobby->statusText->GetText(), "Room code copied.");
}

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
    EXPECT_NE(engine.GetPlatform().ClipboardText().find("RANK  -     POINTS  1010"),
              std::string::npos);
    EXPECT_EQ(lobby->statusText->GetText(),
              "Your statistics are copied: paste them anywhere to share them.");
}

TEST_F(LobbyControllerTest, AnInviteShowsTheWaitingPanelWithTheTidiedCode) {
    lobby->ShowWaitingForInvite("  ab12cd ");
    EXPECT_EQ(lobby->CurrentRoomCode(), "AB12CD");
    EXPECT_EQ(lobby->roomCodeText->GetText(), "AB12CD");
    EXPECT_NE(engine.FindNode("WaitingPanel"), nullptr);
    EXPECT_EQ(engine.FindNode("HomePanel"), nullptr);
    EXPECT_EQ(lobby->statusText->GetText(), "Joined friend room. Waiting for players...");
}

}  // namespace
}  // namespace velmora::lobby
