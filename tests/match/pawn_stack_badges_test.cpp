/*
 * Puts pawns straight onto cells with Snap, runs a frame, and reads which pawn of a colour carries
 * the "Stack" badge and what number it shows.
 */
#include "match/pawn_stack_badges.hpp"

#include <gtest/gtest.h>

#include "engine/ui/text.hpp"
#include "match_scene_fixture.hpp"

namespace velmora::presentation {
namespace {

using core::PlayerColor;

TEST(PawnStackBadgesTest, TheTopPawnOfAColourOnACellCountsItsPawnsThere) {
    testing::MatchSceneFixture match("offline");
    const auto badge = [&](PlayerColor color, int index) {
        return match.driver->View(color, index)->GetNode().FindChild("Stack");
    };
    const engine::RectTransform& board = match.driver->Views().boardRect->Rect();
    for (int index = 0; index < 3; ++index)
        match.driver->View(PlayerColor::Red, index)->Snap(board, 57);
    match.driver->View(PlayerColor::Yellow, 0)->Snap(board, 20);
    // Counting goes by colour: Yellow 1 shows 2 for the two Yellow pawns, and Red 3 on the same
    // point neither adds to that nor gets a badge.
    match.driver->View(PlayerColor::Yellow, 1)->Snap(board, 20);  // sharing the point with Red 3
    match.driver->View(PlayerColor::Red, 3)->Snap(board, 46);
    match.app.Frame();
    int shown = 0;
    for (int index = 0; index < 4; ++index) shown += badge(PlayerColor::Red, index)->ActiveSelf();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(badge(PlayerColor::Red, 2)->ActiveSelf());  // the last drawn of the three
    EXPECT_EQ(badge(PlayerColor::Red, 2)->GetComponent<engine::Text>()->GetText(), "3");
    EXPECT_FALSE(badge(PlayerColor::Red, 3)->ActiveSelf());
    EXPECT_FALSE(badge(PlayerColor::Yellow, 0)->ActiveSelf());
    EXPECT_EQ(badge(PlayerColor::Yellow, 1)->GetComponent<engine::Text>()->GetText(), "2");

    // Taking the top pawn away leaves Red 0 and Red 1 on 57, so the badge passes to Red 1 and its
    // count drops from 3 to 2.
    match.driver->View(PlayerColor::Red, 2)->Snap(board, 56);
    match.app.Frame();
    EXPECT_FALSE(badge(PlayerColor::Red, 2)->ActiveSelf());
    EXPECT_EQ(badge(PlayerColor::Red, 1)->GetComponent<engine::Text>()->GetText(), "2");
}

}  // namespace
}  // namespace velmora::presentation
