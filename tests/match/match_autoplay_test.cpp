#include "match/match_autoplay.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "match_scene_fixture.hpp"

namespace velmora::presentation {
namespace {

TEST(MatchAutoplayTest, BotMatchRunsToTheResultAndTakesItsPictures) {
    testing::MatchSceneFixture fixture("offline", 3);
    const auto folder = std::filesystem::temp_directory_path() / "velmora-autoplay-test";
    std::filesystem::remove_all(folder);
    MatchAutoplay autoplay(fixture.app, folder);
    const AutoplayResult result = autoplay.Run();
    ASSERT_TRUE(result.finished);
    EXPECT_GT(result.turns, 10);
    EXPECT_EQ(result.resultText, result.winner == core::PlayerColor::Red ? "VICTORY\nOFFLINE MATCH"
                                                                         : "DEFEAT\nTRY AGAIN");
    for (const auto& file : result.screenshots) EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_GE(result.screenshots.size(), 3u);
}

}  // namespace
}  // namespace velmora::presentation
