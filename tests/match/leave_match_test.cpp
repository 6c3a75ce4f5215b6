#include <gtest/gtest.h>

#include "engine/input/pointer_input.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/text.hpp"
#include "match/leave_match_controller.hpp"
#include "match/match_autoplay.hpp"
#include "match_scene_fixture.hpp"
#include "ui/match_launch.hpp"

namespace velmora::presentation {
namespace {

using testing::MatchSceneFixture;

// Being findable by name counts as shown.
bool Shown(engine::Engine& engine, const char* name) {
    return engine.FindNode(name) != nullptr;
}

// Every match on this device can be left before its end, but only after a second answer;
// leaving writes the online launch back, as the result panel's button does.
TEST(LeaveMatchTest, LeavingAsksToConfirmAndThenGoesBackToTheLobby) {
    for (const char* context : {"offline", "local", "practice"}) {
        SCOPED_TRACE(context);
        // Built anew for each context, since the previous round ended in the lobby.
        MatchSceneFixture match(context);
        ASSERT_TRUE(Shown(match.engine, "LeaveButton"));
        EXPECT_FALSE(Shown(match.engine, "LeaveConfirm"));

        match.app.Input().Click(*match.engine.FindNode("LeaveButton"));
        ASSERT_TRUE(Shown(match.engine, "LeaveConfirm"));
        match.app.Input().Click(*match.engine.FindNode("LeaveConfirm")->Find("Box/CancelButton"));
        // Closing the dialog or changing the scene is checked after two frames, not right after
        // the click.
        match.app.Frames(2);
        EXPECT_FALSE(Shown(match.engine, "LeaveConfirm"));
        EXPECT_EQ(match.engine.ActiveSceneName(), "Match");

        match.app.Input().Click(*match.engine.FindNode("LeaveButton"));
        match.app.Input().Click(*match.engine.FindNode("LeaveConfirm")->Find("Box/ConfirmButton"));
        match.app.Frames(2);
        EXPECT_EQ(match.engine.ActiveSceneName(), "Lobby");
        EXPECT_EQ(match.engine.GetStore().GetString(scenes::MatchLaunch::ContextKey), "online");
    }
}

std::string ClockText(engine::Engine& engine) {
    engine::Node* clock = engine.FindNode("LeaveConfirm")->Find("Box/Clock");
    return clock->GetComponent<engine::Text>()->GetText();
}

// The question stops the match: the human's seconds stand still (nobody plays their turn for
// them), the bot waits before its draw, and both go on from where they were once it closes.
TEST(LeaveMatchTest, TheOpenQuestionPausesTheTurnTimerAndTheBot) {
    MatchSceneFixture match("offline");
    int revealed = 0;
    engine::EventSubscription<int> reveals(match.driver->CardRevealed, [&](int) { ++revealed; });
    match.app.RunFor(5);
    const double left = match.driver->TurnDeadline() - match.engine.GetTime().RealTime();
    match.app.Input().Click(*match.engine.FindNode("LeaveButton"));
    match.app.RunFor(60);
    EXPECT_TRUE(match.driver->TimersPaused());
    EXPECT_EQ(ClockText(match.engine), "THE MATCH IS PAUSED");
    EXPECT_EQ(revealed, 0);
    EXPECT_NEAR(match.driver->TurnDeadline() - match.engine.GetTime().RealTime(), left, 0.05);

    match.app.Input().Click(*match.engine.FindNode("LeaveConfirm")->Find("Box/CancelButton"));
    match.app.RunFor(left - 0.2);
    EXPECT_EQ(revealed, 0);
    // The timer draws a 1 for the human: no pawn can leave the yard, so the bot's turn comes.
    match.QueueCards({1});
    ASSERT_TRUE(
        match.RunUntil([&] { return match.State().TurnColor == core::PlayerColor::Yellow; }));
    EXPECT_EQ(revealed, 1);

    match.app.Input().Click(*match.engine.FindNode("LeaveButton"));
    match.app.RunFor(30);
    EXPECT_EQ(revealed, 1);
    match.app.Input().Click(*match.engine.FindNode("LeaveConfirm")->Find("Box/CancelButton"));
    EXPECT_TRUE(match.RunUntil([&] { return revealed == 2; }, 2));
}

TEST(LeaveMatchTest, TheLeaveButtonGoesWhenTheResultShows) {
    MatchSceneFixture match("local");
    // The checks below mean something only once the match has run to its end.
    ASSERT_TRUE(MatchAutoplay(match.app).Run().finished);
    EXPECT_FALSE(Shown(match.engine, "LeaveButton"));
    EXPECT_FALSE(Shown(match.engine, "LeaveConfirm"));
    EXPECT_TRUE(match.driver->Views().resultPanel->ActiveSelf());
}

}  // namespace
}  // namespace velmora::presentation
