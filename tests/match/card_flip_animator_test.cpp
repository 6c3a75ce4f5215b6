/*
 * Plays the card reveal in a headless app and checks what is visible at which moment. The fixture
 * builds the card's nodes and wires them into the animator by hand; the tests call Play, step
 * frames and read the nodes back. Times are taken from the real clock, the one the reveal is
 * expected to follow even while game time is paused.
 */
#include "match/card_flip_animator.hpp"

#include <gtest/gtest.h>

#include "engine/headless/headless_app.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace velmora::presentation {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A card with a back, a face with its number and a shine, in a headless canvas.
class CardFlipAnimatorTest : public ::testing::Test {
  protected:
    // The body runs after the member initialisers, so the engine reference declared further down
    // is already bound here. The number is a child of the face and the shine a child of the card
    // itself.
    CardFlipAnimatorTest() {
        engine::Node& canvas = engine.CreateNode("Canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::Node& card = engine.CreateNode("Card", &canvas);
        card.Rect().Place({0.5f, 0.5f}, {170, 240});
        engine::Node& back = engine.CreateNode("Back", &card);
        engine::Node& face = engine.CreateNode("Face", &card);
        engine::Node& number = engine.CreateNode("Number", &face);
        engine::Node& shine = engine.CreateNode("Shine", &card);
        animator = &card.AddComponent<CardFlipAnimator>();
        animator->card = &card;
        animator->backFace = &back;
        animator->frontFace = &face;
        animator->numberText = &number.AddComponent<engine::Text>();
        animator->shine = &shine.AddComponent<engine::Image>();
        app.Frame();
    }

    std::string Number() const { return animator->numberText->GetText(); }
    bool FaceShown() const { return animator->frontFace->ActiveSelf(); }
    double Now() { return engine.GetTime().RealTime(); }

    // Declared before the engine reference, which is taken from it.
    engine::HeadlessApp app{400, 400};
    engine::Engine& engine = app.GetEngine();
    CardFlipAnimator* animator = nullptr;
};

TEST_F(CardFlipAnimatorTest, TheNumberShowsFromTheHalfWayFrameAndTheEndIsReportedOnce) {
    int completions = 0;
    double completedAt = 0;
    const double start = Now();
    animator->Play(5, [&] { ++completions, completedAt = Now(); });
    EXPECT_TRUE(animator->IsPlaying());
    double revealedAt = -1;
    float highest = 0;
    // The three second limit ends the loop if the callback never comes, so the checks below fail
    // instead of the test hanging.
    while (completions == 0 && Now() - start < 3) {
        app.Frame();
        highest = std::max(highest, animator->card->Rect().AnchoredPosition().y);
        // A negative value means not yet revealed, so the first frame that shows the face is the
        // one recorded. Until then the number has to stay blank, or the result could be read
        // early.
        if (revealedAt < 0 && FaceShown()) revealedAt = Now() - start;
        if (revealedAt < 0) {
            EXPECT_EQ(Number(), "");
            EXPECT_TRUE(animator->backFace->ActiveSelf());
        }
    }
    EXPECT_EQ(Number(), "5");
    EXPECT_GE(revealedAt, 0.5 * CardFlipAnimator::DefaultDuration);
    // Frames are discrete, so the face may appear up to one frame after the half-way point; 1e-9
    // covers rounding.
    EXPECT_LT(revealedAt, 0.5 * CardFlipAnimator::DefaultDuration + kFrame + 1e-9);
    EXPECT_NEAR(highest, CardFlipAnimator::DefaultLiftPixels, 1.0f);
    // The stages add up to 1.05 seconds, and three frames allow 0.05 either way.
    EXPECT_NEAR(completedAt - start, 0.85 + 0.12 + 0.08, 3 * kFrame);
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_EQ(animator->card->Rect().AnchoredPosition(), engine::Vec2{});
    EXPECT_EQ(animator->card->Rect().Scale().x, 1.0f);
    EXPECT_EQ(animator->card->Rect().RotationY(), 0.0f);
    // The shine fades back out after the completion call.
    EXPECT_GT(animator->shine->GetColor().a, 0.5f);
    app.RunFor(0.2);
    EXPECT_EQ(animator->shine->GetColor().a, 0.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(CardFlipAnimatorTest, APlayDuringARevealIsIgnoredAndOneAfterItStartsAgain) {
    int first = 0;
    int second = 0;
    animator->Play(2, [&] { ++first; });
    app.RunFor(0.3);
    // At 0.3 seconds the first reveal is still running, so this call's number and callback are
    // both dropped.
    animator->Play(6, [&] { ++second; });
    app.RunFor(1.5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Number(), "2");
    animator->Play(6, [&] { ++second; });
    // Checked without a frame in between: Play itself clears the old number.
    EXPECT_EQ(Number(), "");
    app.RunFor(1.5);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Number(), "6");
}

TEST_F(CardFlipAnimatorTest, WithoutAShineItCompletesRightAfterTheBounce) {
    animator->shine = nullptr;
    double completedAt = -1;
    const double start = Now();
    animator->Play(3, [&] { completedAt = Now() - start; });
    app.RunFor(1.5);
    EXPECT_NEAR(completedAt, 0.85 + 0.12, 2 * kFrame);
}

TEST_F(CardFlipAnimatorTest, PausedGameTimeDoesNotSlowTheReveal) {
    engine.GetTime().SetPaused(true);
    engine.GetTime().SetTimeScale(0);
    bool done = false;
    animator->Play(4, [&] { done = true; });
    // Slightly longer than the full 1.05 seconds of a reveal.
    app.RunFor(1.1);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace velmora::presentation
