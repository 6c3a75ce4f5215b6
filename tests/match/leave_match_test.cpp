/*
 * Clicks through leaving a match that runs on this device, in a full match scene. The leave button
 * opens a confirmation; cancelling keeps the match, and confirming loads the lobby and resets the
 * stored launch context. A second test plays a match to its end and checks that the result panel
 * has taken the button's place.
 */
#include <gtest/gtest.h>

#include "engine/input/pointer_input.hpp"
#include "engine/store/key_value_store.hpp"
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
