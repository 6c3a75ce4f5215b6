/*
 * Plays a whole bot match through the autoplay helper and checks the report it returns against the
 * live scene, which must still be loaded afterwards because the turn number and result text are
 * read from it.
 */
#include "match/match_autoplay.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/text.hpp"
#include "match_scene_fixture.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::presentation {
namespace {

TEST(MatchAutoplayTest, ABotMatchRunsToTheResultAndTakesItsFourPictures) {
    testing::MatchSceneFixture fixture("offline", 3);
    const velmora::testing::TempFolder folder("velmora-autoplay-test");
    MatchAutoplay autoplay(fixture.app, folder.Path());
    const AutoplayResult result = autoplay.Run();
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.turns, fixture.State().TurnNumber);
    EXPECT_EQ(result.resultText, fixture.driver->Views().resultText->GetText());
    // A capture is likely but not certain in a match; the other three always happen.
    EXPECT_GE(result.screenshots.size(), 3u);
    for (const auto& file : result.screenshots) {
        // A picture that was never written fails here too, since file_size throws for a missing
        // path.
        EXPECT_TRUE(std::filesystem::file_size(file) > 10000) << file;
    }
}

}  // namespace
}  // namespace velmora::presentation
