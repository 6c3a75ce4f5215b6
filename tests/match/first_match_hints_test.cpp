/*
 * Checks which hint a newcomer gets in a match, first as bare rules and then through the code that
 * feeds them. HintForCard and HintForMove are asked directly with a state and a card, or with a
 * move. OnlineHintFollower gets a snapshot and then server messages, whose order matters because
 * earlier turns, moves and captures decide what a later card means. The last two tests play a
 * local match scene: they queue a card, roll it and wait for the banner.
 */
#include "match/first_match_hints.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

#include "core/board_topology.hpp"
#include "engine/store/key_value_store.hpp"
#include "match/first_match_hint_controller.hpp"
#include "match/online_hint_follower.hpp"
#include "match_scene_fixture.hpp"
#include "settings/seen_notices.hpp"
#include "tests/core/test_positions.hpp"

namespace velmora::presentation {
namespace {

using core::PlayerColor;
using core::testing::Place;
using core::testing::TwoPlayerMatch;
constexpr PlayerColor kRed = PlayerColor::Red;

// A pawn is given as colour, index and progress; those not listed stay in the yard. sixesInARow
// already counts this roll, so a first six goes with 1 and the third with 3.
struct CardCase {
    const char* what;
    std::vector<std::tuple<PlayerColor, int, int>> pawns;
    int sixesInARow;
    int roll;
    std::optional<FirstMatchHint> hint;
};

// Each hint comes at the card that calls for it, and no other card calls for one.
TEST(FirstMatchHintsTest, ACardCallsForTheHintOfTheRuleItMeets) {
    // Progress 57 is home, so from 54 a 3 finishes exactly and a 4 would overshoot to 58. In that
    // row the other three pawns sit in the yard without a six, yet ExactFinish wins over
    // LeaveYard. ThirdSix comes at the second six, as a warning, and no longer at the third.
    const CardCase cases[] = {
        {"every pawn in the yard, no six", {}, 0, 3, FirstMatchHint::LeaveYard},
        {"every pawn in the yard, a six", {}, 1, 6, std::nullopt},
        {"the others home, one in the yard",
         {{kRed, 0, 57}, {kRed, 1, 57}, {kRed, 2, 57}},
         0,
         2,
         FirstMatchHint::LeaveYard},
        {"a pawn on the ring", {{kRed, 0, 10}}, 0, 3, std::nullopt},
        {"an opponent on the ring only",
         {{PlayerColor::Yellow, 0, 10}},
         0,
         3,
         FirstMatchHint::LeaveYard},
        {"home lane, card too high", {{kRed, 0, 54}}, 0, 4, FirstMatchHint::ExactFinish},
        {"home lane, exact card", {{kRed, 0, 54}}, 0, 3, std::nullopt},
        {"ring pawn that reaches the lane", {{kRed, 0, 50}}, 0, 5, std::nullopt},
        {"a second six in a row", {{kRed, 0, 10}}, 2, 6, FirstMatchHint::ThirdSix},
        {"a first six", {{kRed, 0, 10}}, 1, 6, std::nullopt},
        {"the third six itself", {{kRed, 0, 10}}, 3, 6, std::nullopt},
    };
    const core::RulesetConfig rules = core::RulesetConfig::Classic();
    for (const CardCase& c : cases) {
        // A fresh state for each row, so pawns placed for one case do not carry over into the
        // next.
        core::MatchState state = TwoPlayerMatch();
        for (const auto& [color, index, progress] : c.pawns) {
            Place(state, {{color, index, progress}});
        }
        state.ConsecutiveSixes = c.sixesInARow;
        EXPECT_EQ(HintForCard(state, rules, kRed, c.roll), c.hint) << c.what;
    }
}

TEST(FirstMatchHintsTest, AMoveOntoAStarCellOfTheRingCallsForTheSafeCellHint) {
    const core::RulesetConfig rules = core::RulesetConfig::Classic();
    // Builds a yellow pawn's move. A negative from means it leaves the yard, and the global cell
    // is worked out from yellow's own progress.
    const auto move = [](int from, int to) {
        core::MoveOption option;
        option.Color = PlayerColor::Yellow;
        option.FromProgress = from;
        option.ToProgress = to;
        option.EntersBoard = from < 0;
        option.DestinationGlobalCell = core::BoardTopology::ToGlobalCell(option.Color, to);
        return option;
    };
    EXPECT_EQ(HintForMove(rules, move(3, 8)), FirstMatchHint::SafeCell);
    EXPECT_EQ(HintForMove(rules, move(10, 13)), FirstMatchHint::SafeCell) << "another's start";
    EXPECT_EQ(HintForMove(rules, move(-1, 0)), std::nullopt) << "leaving the yard";
    EXPECT_EQ(HintForMove(rules, move(3, 7)), std::nullopt);
    EXPECT_EQ(HintForMove(rules, move(50, 53)), std::nullopt) << "the home lane";
    core::RulesetConfig noSafeCells;
    noSafeCells.SafeCellsEnabled = false;
    EXPECT_EQ(HintForMove(noSafeCells, move(3, 8)), std::nullopt);
}

networking::CardResultMessage Card(PlayerColor color, int value, bool forfeited = false) {
    networking::CardResultMessage message;
    message.color = core::ToInt(color);
    message.value = value;
    message.forfeited = forfeited;
    return message;
}

networking::TurnChangedMessage Turn(PlayerColor color) {
    networking::TurnChangedMessage message;
    message.color = core::ToInt(color);
    return message;
}

// from and to are progress values, with -1 for the yard; a test that wants a capture adds it
// afterwards.
networking::MoveAppliedMessage Move(PlayerColor color, int index, int from, int to) {
    networking::MoveAppliedMessage message;
    message.color = core::ToInt(color);
    message.pawnIndex = index;
    message.from = from;
    message.to = to;
    return message;
}

// Online the hints come from what the server reports: only this player's cards and moves
// call for one, the sixes in a row are counted within a turn and its extra turns, and the
// pawns follow the moves and captures.
TEST(FirstMatchHintsTest, OnlineTheServersMessagesCallForThePlayersHints) {
    networking::MatchSnapshot snapshot;
    snapshot.players = {{.userId = "u_me", .color = 0}, {.userId = "u_other", .color = 2}};
    // Four pawns for each of two players, all in the yard: the 8 pawns counted at the end.
    for (int color : {0, 2}) {
        for (int index = 0; index < 4; ++index) snapshot.pawns.push_back({color, index, -1});
    }
    OnlineHintFollower follower;
    follower.OnSnapshot(snapshot, "u_me");
    EXPECT_EQ(follower.OwnColor(), 0);
    EXPECT_EQ(follower.OnCard(Card(kRed, 3)), FirstMatchHint::LeaveYard);
    follower.OnTurnChanged(Turn(PlayerColor::Yellow));
    EXPECT_EQ(follower.OnCard(Card(PlayerColor::Yellow, 3)), std::nullopt) << "not mine";

    follower.OnTurnChanged(Turn(kRed));
    EXPECT_EQ(follower.OnCard(Card(kRed, 6)), std::nullopt);
    EXPECT_EQ(follower.OnMove(Move(kRed, 0, -1, 0)), std::nullopt) << "leaving the yard";
    // Red follows red, so this is an extra turn and the count goes on: the six before and the next
    // one make two. Had it restarted, the next card would be a first six and call for nothing.
    follower.OnTurnChanged(Turn(kRed));
    EXPECT_EQ(follower.OnCard(Card(kRed, 6)), FirstMatchHint::ThirdSix);
    EXPECT_EQ(follower.OnMove(Move(kRed, 0, 0, 6)), std::nullopt);
    follower.OnTurnChanged(Turn(kRed));
    EXPECT_EQ(follower.OnCard(Card(kRed, 6, true)), std::nullopt) << "the forfeit itself";
    // Yellow's turn in between ends the run of sixes. The 2 that follows has a move, as pawn 0
    // still stands at 6 after the forfeited card.
    follower.OnTurnChanged(Turn(PlayerColor::Yellow));
    follower.OnTurnChanged(Turn(kRed));
    EXPECT_EQ(follower.OnCard(Card(kRed, 2)), std::nullopt);
    EXPECT_EQ(follower.OnMove(Move(kRed, 0, 6, 8)), FirstMatchHint::SafeCell);

    networking::MoveAppliedMessage capture = Move(PlayerColor::Yellow, 0, 30, 34);
    // Yellow's move sends red's one pawn on the ring back to -1. With all four in the yard again,
    // the 5 below has no move.
    capture.capture = networking::CaptureMessage{.color = 0, .pawnIndex = 0};
    EXPECT_EQ(follower.OnMove(capture), std::nullopt);
    EXPECT_EQ(follower.State().GetPawn(kRed, 0)->Progress, -1);
    EXPECT_EQ(follower.OnCard(Card(kRed, 5)), FirstMatchHint::LeaveYard) << "sent home";

    // Index 9 and colour 7 match no pawn in the snapshot; such moves are ignored and must not add
    // one.
    follower.OnMove(Move(kRed, 9, -1, 0));
    follower.OnMove(Move(static_cast<PlayerColor>(7), 0, -1, 0));
    EXPECT_EQ(follower.State().Pawns.size(), 8u) << "no pawn the match does not have";
}

// False both when the banner does not exist and when it is inactive, so it can be polled before a
// hint has come up.
bool BannerShown(testing::MatchSceneFixture& match) {
    const engine::Node* banner = match.engine.FindNode("HintBanner");
    return banner && banner->ActiveSelf();
}

// A newcomer's "no move" is explained once, beside the board it leaves free, and GOT IT puts
// it away; the same situation again (for this installation) shows nothing.
TEST(FirstMatchHintsTest, AHintShowsOnceAtTheCardThatCallsForItAndGoesAway) {
    testing::MatchSceneFixture match("local");
    auto* hints = match.engine.FindComponent<FirstMatchHintController>();
    ASSERT_NE(hints, nullptr);
    // Queued before the roll so that the card is known: a 3 with every pawn in the yard has no
    // move.
    match.QueueCards({3});
    match.driver->RollCard();
    ASSERT_TRUE(match.RunUntil([&] { return BannerShown(match); }));
    EXPECT_EQ(hints->Shown(), FirstMatchHint::LeaveYard);
    // The hint counts as seen while its banner is still up, not just after it is dismissed.
    EXPECT_TRUE(settings::SeenNotices(match.engine.GetStore()).Seen("hint.leave_yard"));
    ASSERT_TRUE(match.RunUntil([&] { return match.State().TurnColor == PlayerColor::Yellow; }));
    EXPECT_TRUE(BannerShown(match)) << "play goes on beside it";

    match.app.Input().Click(*match.engine.FindNode("HintDismiss"));
    EXPECT_FALSE(BannerShown(match));
    // Yellow's 2 is another card without a move. Waiting until the turn is back with red gives a
    // hint time to appear, so its absence means something.
    match.QueueCards({2});
    match.driver->RollCard();
    ASSERT_TRUE(match.RunUntil([&] { return match.State().TurnColor == PlayerColor::Red; }));
    EXPECT_FALSE(BannerShown(match)) << "seen once already";
}

// The back key closes the rules card first when it is open over a hint, then the hint.
TEST(FirstMatchHintsTest, TheBackKeyPutsAHintAwayAfterTheRulesCard) {
    testing::MatchSceneFixture match("local");
    match.QueueCards({4});
    match.driver->RollCard();
    ASSERT_TRUE(match.RunUntil([&] { return BannerShown(match); }));
    match.app.Input().Click(*match.engine.FindNode("RulesButton"));
    match.app.Frame();
    ASSERT_NE(match.engine.FindNode("RulesCard"), nullptr);
    // No frame runs between a press and its checks, so the key has to take effect at once, and one
    // press may close one thing only.
    match.app.Input().PressKey(engine::Key::Back);
    EXPECT_EQ(match.engine.FindNode("RulesCard"), nullptr);
    EXPECT_TRUE(BannerShown(match));
    match.app.Input().PressKey(engine::Key::Back);
    EXPECT_FALSE(BannerShown(match));
}

}  // namespace
}  // namespace velmora::presentation
