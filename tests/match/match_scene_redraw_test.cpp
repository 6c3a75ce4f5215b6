#include <gtest/gtest.h>

#include <algorithm>

#include "match_scene_fixture.hpp"
#include "tests/engine/full_redraw_check.hpp"

namespace velmora::presentation {
namespace {

// Cards flipping, pawns walking and hopping, captures, plates and timers: every compared
// frame of partial redraw shows what a full redraw shows.
TEST(MatchSceneRedrawTest, ABotMatchDrawnInPartsMatchesItDrawnWhole) {
    testing::MatchSceneFixture fixture("offline", 3);
    fixture.engine.SetDrawEnabled(true);
    engine::Engine& engine = fixture.engine;
    int partialFrames = 0;
    for (int frame = 0; frame < 600; ++frame) {
        // The human seat's turns pass by its timer: jump to the deadline, as autoplay does.
        double step = 1.0 / 60;
        if (!fixture.driver->Busy() &&
            fixture.driver->Setup().IsHumanSeat(fixture.State().TurnColor))
            step = std::max(step, fixture.driver->TurnDeadline() - engine.GetTime().RealTime());
        fixture.app.Frame(step);
        const std::int64_t redrawn = engine.GetRenderer().RedrawnPixels();
        if (redrawn > 0 && redrawn < 1080 * 1920) ++partialFrames;
        if (frame % 4 != 0) continue;
        const engine::testing::RedrawComparison c = engine::testing::CompareWithFullRedraw(engine);
        ASSERT_EQ(c.differing, 0) << "frame " << frame << ", first at " << c.firstX << ","
                                  << c.firstY;
    }
    EXPECT_GT(partialFrames, 300);
}

}  // namespace
}  // namespace velmora::presentation
