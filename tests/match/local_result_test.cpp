#include <gtest/gtest.h>

#include <string>

#include "engine/input/pointer_input.hpp"
#include "engine/store/key_value_store.hpp"
#include "match/match_autoplay.hpp"
#include "match_scene_fixture.hpp"
#include "ui/match_launch.hpp"

namespace velmora::presentation {
namespace {

using testing::MatchSceneFixture;

// At the end of a match on this device no plate keeps a turn's glow or countdown, and REMATCH
// starts the same kind of match again from the start.
TEST(LocalResultTest, TheResultStopsEveryTurnAndOffersARematchOfTheSameKind) {
    for (const char* context : {"offline", "local", "practice"}) {
        SCOPED_TRACE(context);
        MatchSceneFixture match(context, 2);
        ASSERT_TRUE(MatchAutoplay(match.app).Run().finished);
        for (const char* seat : {"Seat0", "Seat1", "Seat2", "Seat3"}) {
            engine::Node* plate = match.engine.FindNode(seat);
            if (!plate) continue;
            EXPECT_FALSE(plate->Find("Timer")->ActiveSelf()) << seat;
            EXPECT_FALSE(plate->Find("Glow")->ActiveSelf()) << seat;
        }
        engine::Node* rematch = match.engine.FindNode("RematchButton");
        ASSERT_NE(rematch, nullptr);
        match.app.Input().Click(*rematch);
        match.app.Frames(3);
        EXPECT_EQ(match.engine.ActiveSceneName(), "Match");
        EXPECT_EQ(match.engine.GetStore().GetString(scenes::MatchLaunch::ContextKey), context);
        EXPECT_EQ(match.engine.GetStore().GetInt(scenes::MatchLaunch::DifficultyKey), 2);
        auto* driver = match.engine.FindComponent<OfflineMatchController>();
        ASSERT_NE(driver, nullptr);
        ASSERT_NE(driver->State(), nullptr);
        EXPECT_FALSE(driver->State()->GameOver);
        EXPECT_FALSE(driver->Views().resultPanel->ActiveSelf());
    }
}

// An online match has no rematch: its way on is the lobby.
TEST(LocalResultTest, AnOnlineResultHasNoRematch) {
    MatchSceneFixture match("online");
    EXPECT_EQ(match.engine.FindNode("RematchButton"), nullptr);
}

}  // namespace
}  // namespace velmora::presentation
