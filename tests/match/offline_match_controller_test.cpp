/*
 * Plays local matches in a headless scene and checks the driver's rules, timing, texts and end. A
 * test fixes the cards and may write pawn positions straight into the state, then draws and steps
 * frames until an event or a turn change, comparing state, views and recorded events. State and
 * views hold progress separately, so a position written to the state is snapped to the views
 * before the draw. Timing is measured with real-time stamps taken in event callbacks, allowing a
 * frame or two. Contexts other than the local ones have to build the online set instead.
 */
#include "match/offline_match_controller.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "core/bot_brain.hpp"
#include "core/ludo_rules.hpp"
#include "engine/audio/audio.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/platform/platform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "match/board_grid_map.hpp"
#include "match/card_flip_animator.hpp"
#include "match/local_match_texts.hpp"
#include "match/match_autoplay.hpp"
#include "match/match_presentation_controller.hpp"
#include "match/player_hud_controller.hpp"
#include "match/player_seat_view.hpp"
#include "match/reconnect_overlay_controller.hpp"
#include "match_scene_fixture.hpp"
#include "ui/match_launch.hpp"

namespace velmora::presentation {
namespace {

using core::BotDifficulty;
using core::MoveOption;
using core::PlayerColor;
using testing::MatchSceneFixture;

constexpr double kFrame = 1.0 / 60.0;

// A local match whose cards and bot seed are fixed by the test, with a record of the
// moves started and the times the cards were revealed.
class LocalMatch : public MatchSceneFixture {
  public:
    // The base builds the scene first, so driver is set by the time the subscriptions read its
    // events. Both callbacks capture this, so the object has to stay where it was built. Use it
    // with local contexts alone: an online one leaves driver null.
    explicit LocalMatch(const std::string& context = "offline", int difficulty = 1)
        : MatchSceneFixture(context, difficulty),
          moves(driver->MoveStarted, [this](const MoveOption& move) { started.push_back(move); }),
          reveals(driver->CardRevealed, [this](int) { revealedAt.push_back(Now()); }) {}

    double Now() { return app.GetEngine().GetTime().RealTime(); }
    const std::string& Status() const { return driver->Views().modeStatusText->GetText(); }
    // Dereferences what the driver returns, which is null for a colour without a seat, so pass Red
    // or Yellow.
    PawnView& View(PlayerColor color, int index) const { return *driver->View(color, index); }
    int Progress(PlayerColor color, int index) { return State().GetPawn(color, index)->Progress; }

    // Draws for the human and runs until the card has been revealed.
    void Draw() {
        // The count is taken before the draw so that the reveal of an earlier card doesn't end the
        // wait. A failed assertion here leaves this helper, not the calling test.
        const size_t before = revealedAt.size();
        driver->RollCard();
        ASSERT_TRUE(RunUntil([&] { return revealedAt.size() > before; }));
    }
    // Until `color` is to play: a human waiting to draw, or a bot under way.
    void RunUntilTurnOf(PlayerColor color) {
        // For a bot seat the bracketed part is false and the colour alone ends the wait. For a
        // human seat the driver must also be idle with no card pending, so calling this during
        // Red's own move waits for the move to finish and the extra turn to begin.
        ASSERT_TRUE(RunUntil([&] {
            return State().TurnColor == color && !(driver->Setup().IsHumanSeat(color) &&
                                                   (driver->Busy() || driver->PendingRoll()));
        }));
    }
    // Places the views where the state has the pawns, after a test set up a position.
    void SnapViews() {
        for (const core::PawnState& pawn : State().Pawns) {
            View(pawn.Color, pawn.Index).Snap(driver->Views().boardRect->Rect(), pawn.Progress);
        }
    }

    std::vector<MoveOption> started;
    std::vector<double> revealedAt;
    // Declared after the two vectors, so they are built later and destroyed earlier, and no
    // callback can reach a vector that is gone.
    engine::EventSubscription<const MoveOption&> moves;
    engine::EventSubscription<int> reveals;
};

TEST(OfflineMatchControllerTest, StartsWithRedToDrawAndBothSeatsInTheYard) {
    LocalMatch match;
    const core::MatchState& state = match.State();
    EXPECT_EQ(state.MatchId.rfind("offline-", 0), 0u);
    EXPECT_EQ(state.MatchId.size(), 8u + 32u);
    EXPECT_EQ(state.Mode, core::MatchMode::OfflineBot);
    EXPECT_EQ(state.TurnColor, PlayerColor::Red);
    EXPECT_EQ(state.TurnNumber, 1);
    // Two seats of four pawns. The second entry is already Yellow, so the list is not grouped by
    // colour; look pawns up with GetPawn rather than by position.
    ASSERT_EQ(state.Pawns.size(), 8u);
    EXPECT_EQ(state.Pawns[1].Color, PlayerColor::Yellow);
    EXPECT_EQ(state.Players[1].UserId, "offline-bot");
    EXPECT_EQ(match.Status(), "YOUR TURN");
    EXPECT_TRUE(match.driver->Views().cardButton->Interactable());
    EXPECT_FALSE(match.driver->Views().resultPanel->ActiveSelf());
    EXPECT_EQ(match.driver->View(PlayerColor::Green, 0), nullptr);
    EXPECT_EQ(match.View(PlayerColor::Yellow, 3).Progress(), -1);
}

TEST(OfflineMatchControllerTest, AnOnlineContextMakesNoLocalDriverButTheOnlineSet) {
    for (const char* context : {"online", "", "tournament"}) {
        MatchSceneFixture fixture(context);
        EXPECT_EQ(fixture.driver, nullptr) << context;
        const auto* presenter = fixture.engine.FindComponent<MatchPresentationController>();
        ASSERT_NE(presenter, nullptr) << context;
        EXPECT_TRUE(presenter->Enabled()) << context;
        // The online side hides the result panel until the server ends the match.
        EXPECT_FALSE(presenter->Views().resultPanel->ActiveSelf()) << context;
    }
}

TEST(OfflineMatchControllerTest, ALocalMatchMakesNoOnlineComponents) {
    for (const char* context : {"offline", "local", "practice"}) {
        MatchSceneFixture fixture(context);
        ASSERT_NE(fixture.driver, nullptr) << context;
        EXPECT_EQ(fixture.engine.FindComponent<MatchPresentationController>(), nullptr);
        EXPECT_EQ(fixture.engine.FindComponent<PlayerHudController>(), nullptr);
        EXPECT_EQ(fixture.engine.FindComponent<ReconnectOverlayController>(), nullptr);
        EXPECT_EQ(fixture.engine.FindNode("SurrenderButton"), nullptr) << context;
    }
}

TEST(OfflineMatchControllerTest, DifficultyTurnSecondsAndSeatLabelsByContext) {
    struct Case {
        const char* context;
        int stored;
        BotDifficulty difficulty;
        int turnSeconds;
        const char* red;
        const char* yellow;
        const char* yellowMarker;
    };
    // Stored difficulties outside the range are clamped: 7 gives Master and -2 gives Easy.
    // Practice ignores the stored value, so 3 still gives Easy, with 30 seconds a turn instead of
    // 15.
    const Case cases[] = {
        {"offline", 1, BotDifficulty::Normal, 15, "YOU", "NORMAL BOT", "BOT"},
        {"offline", 3, BotDifficulty::Expert, 15, "YOU", "EXPERT BOT", "BOT"},
        {"offline", 7, BotDifficulty::Master, 15, "YOU", "MASTER BOT", "BOT"},
        {"offline", -2, BotDifficulty::Easy, 15, "YOU", "EASY BOT", "BOT"},
        {"practice", 3, BotDifficulty::Easy, 30, "YOU", "PRACTICE BOT", "BOT"},
        {"local", 2, BotDifficulty::Hard, 15, "PLAYER 1", "PLAYER 2", "●"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        MatchSceneFixture match(c.context, c.stored);
        if (std::string(c.context) != "local") {
            EXPECT_EQ(match.driver->Difficulty(), c.difficulty);
        }
        EXPECT_EQ(match.driver->Rules().TurnSeconds, c.turnSeconds);
        for (PlayerSeatView* seat : match.driver->Views().seats) {
            const auto text = [seat](const char* part) {
                return seat->GetNode().FindChild(part)->GetComponent<engine::Text>()->GetText();
            };
            switch (core::ColorFromInt(seat->Color())) {
                case PlayerColor::Red:
                    EXPECT_EQ(text("Name"), c.red);
                    EXPECT_EQ(text("Connection"), "●");
                    EXPECT_EQ(text("Timer"), std::to_string(c.turnSeconds));
                    break;
                case PlayerColor::Yellow:
                    EXPECT_EQ(text("Name"), c.yellow);
                    EXPECT_EQ(text("Connection"), c.yellowMarker);
                    EXPECT_EQ(text("Level"), "LV 1");
                    break;
                default:
                    // Green and Blue have a seat view but no player: the view is hidden and holds
                    // no user id.
                    EXPECT_FALSE(seat->GetNode().ActiveSelf());
                    EXPECT_FALSE(seat->UserId().has_value());
            }
        }
    }
}

// 252 is the largest multiple of 6 that fits in a byte, 6 x 42. Using the full 256 values would
// leave 4 over, and some cards would come up more often than others.
TEST(OfflineMatchControllerTest, EveryByteBelow252MapsEvenlyAndTheRestAreDrawnAgain) {
    LocalMatch match;
    int next = 0;
    int consumed = 0;
    match.driver->byteSource = [&] {
        ++consumed;
        return static_cast<std::uint8_t>(next++ % 256);
    };
    std::array<int, 7> perValue{};
    for (int i = 0; i < 252; ++i) ++perValue[static_cast<size_t>(match.driver->NextCardValue())];
    for (int value = 1; value <= 6; ++value) EXPECT_EQ(perValue[static_cast<size_t>(value)], 42);
    EXPECT_EQ(consumed, 252);
    // 252..255 are drawn again; 0 (the next byte) gives a 1.
    EXPECT_EQ(match.driver->NextCardValue(), 1);
    // 252 bytes for the first round, four that were refused and the one that gave the card: 257.
    EXPECT_EQ(consumed, 257);
}

TEST(OfflineMatchControllerTest, ASingleLegalMoveStartsOnItsOwn016SecondsAfterTheReveal) {
    LocalMatch match;
    // The other three Red pawns are in the yard and need a six to leave it, so card 3 has one
    // legal move, 10 to 13.
    match.State().GetPawn(PlayerColor::Red, 0)->Progress = 10;
    match.SnapViews();
    match.QueueCards({3});
    match.Draw();
    EXPECT_TRUE(match.started.empty());
    ASSERT_TRUE(match.RunUntil([&] { return !match.started.empty(); }));
    // Measured from the reveal, not from the draw, as the flip takes time of its own. The 1e-9
    // below absorbs floating-point error, and the two extra frames cover the step on which the end
    // of the wait is noticed.
    const double delay = match.Now() - match.revealedAt.front();
    EXPECT_GE(delay, OfflineMatchController::AutomaticMovePauseSeconds - 1e-9);
    EXPECT_LT(delay, OfflineMatchController::AutomaticMovePauseSeconds + 2 * kFrame);
    EXPECT_EQ(match.Status(), "YOUR TURN");
    EXPECT_EQ(match.started.front().ToProgress, 13);
    match.RunUntilTurnOf(PlayerColor::Yellow);
    EXPECT_EQ(match.View(PlayerColor::Red, 0).Progress(), 13);
}

TEST(OfflineMatchControllerTest, SeveralMovesWaitForAChoiceAndADoubleClickStartsOneMove) {
    LocalMatch match;
    match.QueueCards({6});
    match.Draw();
    ASSERT_TRUE(match.RunUntil([&] { return !match.driver->PendingMoves().empty(); }));
    EXPECT_EQ(match.Status(), "CHOOSE A PAWN");
    EXPECT_EQ(match.driver->PendingMoves().size(), 4u);
    EXPECT_TRUE(match.View(PlayerColor::Red, 0).Selectable());
    EXPECT_FALSE(match.View(PlayerColor::Yellow, 0).Selectable());

    match.app.Frame();
    // Two clicks within one frame and a third a frame later: the first starts the move and the
    // others have to be dropped.
    match.app.Input().Click(match.View(PlayerColor::Red, 0).GetNode());
    match.app.Input().Click(match.View(PlayerColor::Red, 0).GetNode());
    match.app.Frame();
    match.app.Input().Click(match.View(PlayerColor::Red, 0).GetNode());
    // Red keeps the turn after a six, so this waits for the driver to become idle again rather
    // than for a change of colour.
    match.RunUntilTurnOf(PlayerColor::Red);
    ASSERT_EQ(match.started.size(), 1u);
    EXPECT_EQ(match.started.back().PawnIndex, 0);
    EXPECT_EQ(match.Progress(PlayerColor::Red, 0), 0);
    EXPECT_EQ(match.View(PlayerColor::Red, 0).Progress(), 0);
    EXPECT_FALSE(match.View(PlayerColor::Red, 1).Selectable());
    EXPECT_EQ(match.State().TurnNumber, 2);  // the six gives another turn
}

TEST(OfflineMatchControllerTest, ADrawnCardLeftUnchosenIsPlayedByTheNormalChoiceAtTheDeadline) {
    LocalMatch match;
    match.QueueCards({6});
    // Read before the draw: the deadline belongs to the turn, and drawing a card doesn't extend
    // it.
    const double deadline = match.driver->TurnDeadline();
    EXPECT_NEAR(deadline, match.Now() + 15, 0.1);
    match.Draw();
    ASSERT_TRUE(match.RunUntil([&] { return !match.driver->PendingMoves().empty(); }));
    const core::MatchState before = match.State();
    // A fresh brain with the fixture's seed gives the same choice as the driver's, as long as the
    // driver's bot has made no earlier choice in the match.
    const auto expected =
        core::BotBrain(MatchSceneFixture::BotSeed)
            .Choose(before, match.driver->Rules(), PlayerColor::Red, 6, BotDifficulty::Normal);

    // Stops 0.05 s, about three frames, before the deadline to show that nothing is played early;
    // the next wait then allows 0.2 s for the move to start.
    match.app.RunFor(deadline - match.Now() - 0.05);
    EXPECT_TRUE(match.started.empty());
    ASSERT_TRUE(match.RunUntil([&] { return match.started.size() == 1; }, 0.2));
    EXPECT_EQ(match.started.back(), *expected);
}

TEST(OfflineMatchControllerTest, AnUndrawnTurnIsDrawnAndPlayedWhenTheTimerRunsOut) {
    LocalMatch match;
    match.QueueCards({6});
    match.app.RunFor(14.9);
    EXPECT_TRUE(match.revealedAt.empty());
    const auto& seatTimer =
        match.driver->Views().seats[0]->GetNode().FindChild("Timer")->GetComponent<engine::Text>();
    // With 14.9 of 15 seconds gone, 0.1 s is left; the label rounds up, so it reads "1" and not
    // "0".
    EXPECT_EQ(seatTimer->GetText(), "1");
    // Taken before a card is drawn; the brain is given the 6 as an argument, so the state needs no
    // pending card.
    const core::MatchState before = match.State();
    ASSERT_TRUE(match.RunUntil([&] { return !match.started.empty(); }, 3));
    const auto expected =
        core::BotBrain(MatchSceneFixture::BotSeed)
            .Choose(before, match.driver->Rules(), PlayerColor::Red, 6, BotDifficulty::Normal);
    EXPECT_EQ(match.started.front(), *expected);  // the Normal choice among four entries
}

TEST(OfflineMatchControllerTest, TheThirdSixInARowLosesTheTurn) {
    LocalMatch match;
    match.QueueCards({6, 6, 6});
    // Both sixes move pawn 0, first from the yard to 0 and then from 0 to 6, and give Red another
    // turn while the count of sixes goes to 1 and 2. The choice has to be made by hand, as other
    // pawns could enter too.
    for (int six = 1; six <= 2; ++six) {
        match.Draw();
        ASSERT_TRUE(match.RunUntil([&] { return !match.driver->PendingMoves().empty(); }));
        match.driver->OnPawnClicked(match.View(PlayerColor::Red, 0));
        match.RunUntilTurnOf(PlayerColor::Red);
        EXPECT_EQ(match.State().ConsecutiveSixes, six);
    }

    match.Draw();
    match.app.Frame();
    EXPECT_EQ(match.Status(), "THREE SIXES - TURN LOST");
    // The count and the pending card are cleared at the start of the pause, while the turn still
    // belongs to Red; code that reads the state in between sees Red to play with no card.
    EXPECT_EQ(match.State().ConsecutiveSixes, 0);
    EXPECT_FALSE(match.State().HasPendingCard);
    // Checks the pause from both sides: two frames short of it Red still has the turn, and three
    // frames later Yellow does.
    match.app.RunFor(OfflineMatchController::ThreeSixesPauseSeconds - 2 * kFrame);
    EXPECT_EQ(match.State().TurnColor, PlayerColor::Red);
    match.app.RunFor(3 * kFrame);
    EXPECT_EQ(match.State().TurnColor, PlayerColor::Yellow);
    EXPECT_EQ(match.started.size(), 2u);
}

TEST(OfflineMatchControllerTest, ASixWithNoLegalMovePassesTheTurnAfter035Seconds) {
    LocalMatch match;
    for (int index = 0; index < 4; ++index) {
        // A pawn finishes at 57 exactly. From 56 a six would end at 62, the other two are already
        // home and none is left in the yard, so no pawn can use the card.
        match.State().GetPawn(PlayerColor::Red, index)->Progress = index < 2 ? 56 : 57;
    }
    match.SnapViews();
    match.QueueCards({6});
    match.Draw();
    EXPECT_EQ(match.driver->PendingRoll(), 0);
    EXPECT_FALSE(match.State().HasPendingCard);
    match.app.RunFor(OfflineMatchController::NoMovePauseSeconds - 2 * kFrame);
    EXPECT_EQ(match.State().TurnColor, PlayerColor::Red);
    // A six that can't be played gives no extra turn: Yellow is next.
    match.app.RunFor(3 * kFrame);
    EXPECT_EQ(match.State().TurnColor, PlayerColor::Yellow);
    EXPECT_TRUE(match.started.empty());
}

TEST(OfflineMatchControllerTest, ACaptureSendsThePawnHomeAfterTwoPulsesAndGivesAnotherTurn) {
    LocalMatch match;
    match.State().GetPawn(PlayerColor::Red, 0)->Progress = 0;
    // Card 3 takes Red from 0 to 3, the cell where this Yellow pawn stands. Red's other pawns are
    // in the yard, so the move is the sole legal one and starts without a click.
    match.State().GetPawn(PlayerColor::Yellow, 2)->Progress = 29;  // global cell 3
    match.SnapViews();
    PawnView& victim = match.View(PlayerColor::Yellow, 2);
    std::vector<std::pair<double, float>> scales;
    std::optional<double> captureAt;
    engine::EventSubscription<PawnView&> capture(match.driver->CaptureStarted,
                                                 [&](PawnView&) { captureAt = match.Now(); });
    const int playsBefore = match.engine.GetAudio().PlayCount();
    match.QueueCards({3});
    match.Draw();
    ASSERT_TRUE(match.RunUntil([&] { return captureAt.has_value(); }));
    EXPECT_EQ(match.engine.GetAudio().LastVolume(), 1.0f);
    // The flip, three steps and the capture.
    EXPECT_EQ(match.engine.GetAudio().PlayCount() - playsBefore, 1 + 3 + 1);
    EXPECT_EQ(match.engine.GetPlatform().VibrationCount(), 1);
    // Samples the scale frame by frame for 0.3 s. The four pulses take at most 4 x (0.055 + 1/60),
    // about 0.287 s, so the last change falls inside the window.
    while (match.Now() - *captureAt < 0.3) {
        scales.emplace_back(match.Now() - *captureAt, victim.Rect().Scale().x);
        match.app.Frame();
    }
    EXPECT_FLOAT_EQ(scales.front().second, 1.16f);
    int changes = 0;
    double lastChange = 0;
    for (size_t i = 1; i < scales.size(); ++i) {
        // Equal neighbours are frames within one pulse, so what is counted is the steps between
        // scales.
        if (scales[i].second == scales[i - 1].second) continue;
        ++changes;
        lastChange = scales[i].first;
    }
    EXPECT_EQ(changes, 4);  // 1.16 -> 0.92 -> 1.16 -> 0.92 -> 1
    // Four waits of 0.055 s, each ending on the first frame after it.
    EXPECT_GE(lastChange, 4 * OfflineMatchController::CapturePulseSeconds);
    EXPECT_LE(lastChange, 4 * (OfflineMatchController::CapturePulseSeconds + kFrame));
    EXPECT_FLOAT_EQ(scales.back().second, 1.0f);
    const engine::Vec2 yard =
        BoardGridMap::Anchored(match.driver->Views().boardRect->Rect(), PlayerColor::Yellow, -1, 2);
    EXPECT_EQ(victim.Rect().AnchoredPosition(), yard);
    EXPECT_EQ(victim.Progress(), -1);
    EXPECT_EQ(match.Progress(PlayerColor::Yellow, 2), -1);
    // The card was a 3, so the second turn in a row comes from the capture and not from a six.
    EXPECT_EQ(match.State().TurnColor, PlayerColor::Red);
    EXPECT_EQ(match.State().TurnNumber, 2);
}

TEST(OfflineMatchControllerTest, InputOutsideTheHumansTurnIsIgnored) {
    LocalMatch match;
    match.QueueCards({3});
    match.Draw();
    match.RunUntilTurnOf(PlayerColor::Yellow);
    const int turn = match.State().TurnNumber;
    match.driver->RollCard();
    match.driver->OnPawnClicked(match.View(PlayerColor::Red, 0));
    EXPECT_EQ(match.revealedAt.size(), 1u);
    EXPECT_FALSE(match.driver->Views().cardButton->Interactable());
    EXPECT_EQ(match.Status(), "NORMAL BOT");
    EXPECT_EQ(match.State().TurnNumber, turn);
}

TEST(OfflineMatchControllerTest, AWholeMatchEndsOnTheResultPanelWithItsTexts) {
    for (const char* context : {"offline", "local", "practice"}) {
        SCOPED_TRACE(context);
        MatchSceneFixture match(context, 3);
        std::optional<PlayerColor> winner;
        engine::EventSubscription<PlayerColor> shown(match.driver->ResultShown,
                                                     [&](PlayerColor color) { winner = color; });
        ASSERT_TRUE(MatchAutoplay(match.app).Run().finished);
        ASSERT_TRUE(winner.has_value());
        const ResultTexts texts = ResultTextsFor(match.driver->Setup(), *winner);
        EXPECT_EQ(match.driver->Views().modeStatusText->GetText(), texts.Status);
        EXPECT_EQ(match.driver->Views().resultText->GetText(), texts.Panel);
        EXPECT_TRUE(match.driver->Views().resultPanel->ActiveSelf());
        EXPECT_FALSE(match.driver->Views().cardButton->Interactable());
        EXPECT_TRUE(match.State().GameOver);
        EXPECT_EQ(match.State().WinnerColor, *winner);
        for (int index = 0; index < 4; ++index) {
            EXPECT_EQ(match.State().GetPawn(*winner, index)->Progress, 57);
        }

        const int turns = match.State().TurnNumber;
        // For the contexts with 15-second turns, 20 s is longer than a turn, so a timer that
        // outlived the match would play on and raise the turn number.
        match.app.RunFor(20);
        EXPECT_EQ(match.State().TurnNumber, turns);
        match.app.Input().Click(match.driver->Views().resultBackButton->GetNode());
        match.app.Frames(2);
        EXPECT_EQ(match.engine.ActiveSceneName(), "Lobby");
        // Leaving puts the stored context back to "online", so a later match doesn't start as a
        // local one by accident.
        EXPECT_EQ(match.engine.GetStore().GetString(scenes::MatchLaunch::ContextKey), "online");
    }
}

}  // namespace
}  // namespace velmora::presentation
