/*
 * Checks how a single pawn is placed, walks, hops, pulses and reports clicks. The fixture builds a
 * canvas, a board and one Blue pawn, and records the game time of each Stepped event. Walks are
 * tasks that advance as the tests run frames, so the tests can compare times and positions along
 * the way with BoardGridMap and the constants of PawnView.
 */
#include "match/pawn_view.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/headless/headless_app.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/ui/canvas.hpp"
#include "match/board_grid_map.hpp"
#include "ui/pawn_piece.hpp"

namespace velmora::presentation {
namespace {

using core::PlayerColor;
using engine::Vec2;

// One pawn on a 900-unit board in a headless canvas.
class PawnViewTest : public ::testing::Test {
  protected:
    PawnViewTest() {
        engine::Node& canvas = engine.CreateNode("Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.Rect().Stretch();
        board = &engine.CreateNode("Board", &canvas);
        board->Rect().Place({0.5f, 0.5f}, {900, 900});
        engine::Node& node = engine.CreateNode("Pawn", board);
        node.Rect().SetSizeDelta({50, 50});
        node.AddComponent<PawnPiece>();
        view = &node.AddComponent<PawnView>();
        view->Initialize(PlayerColor::Blue, 2);
        view->Snap(board->Rect(), -1);
        steps.emplace(view->Stepped, [this](PawnView&) { stepTimes.push_back(Now()); });
        app.Frame();
    }

    double Now() { return engine.GetTime().GameTime(); }
    // The colour and index match those given to Initialize, so this is the point where this very
    // pawn belongs.
    Vec2 Cell(int progress) {
        return BoardGridMap::Anchored(board->Rect(), PlayerColor::Blue, progress, 2);
    }
    // The task moves on just as frames run. Result at the end passes on an exception thrown during
    // the walk, which would otherwise go unseen.
    void Walk(int toProgress) {
        engine::Task<> walk = view->AnimateTo(board->Rect(), toProgress);
        while (!walk.IsDone()) app.Frame();
        walk.Result();
    }

    engine::HeadlessApp app{400, 400};
    engine::Engine& engine = app.GetEngine();
    engine::Node* board = nullptr;
    PawnView* view = nullptr;
    std::vector<double> stepTimes;
    // Optional because it can be made only after the view exists. As the last member it is
    // destroyed first, before stepTimes, which its callback writes to, and before the app.
    std::optional<engine::EventSubscription<PawnView&>> steps;
};

TEST_F(PawnViewTest, SnapPlacesTheViewOnTheGridMapPoint) {
    EXPECT_EQ(view->Color(), PlayerColor::Blue);
    EXPECT_EQ(view->PawnIndex(), 2);
    EXPECT_EQ(view->Rect().AnchoredPosition(), Cell(-1));
    view->Snap(board->Rect(), 57);
    EXPECT_EQ(view->Progress(), 57);
    EXPECT_EQ(view->Rect().AnchoredPosition(), Cell(57));
}

TEST_F(PawnViewTest, AWalkTakesOneStepPerCellAndEndsOnTheTarget) {
    struct Case {
        int from;
        int to;
        size_t steps;
    };
    // Going from 53 back to -1 raises no step although the progress changes, and a walk to the
    // pawn's own cell raises none either.
    const Case cases[] = {{-1, 0, 1}, {0, 4, 4}, {49, 53, 4}, {53, -1, 0}, {12, 12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        view->Snap(board->Rect(), c.from);
        stepTimes.clear();
        const double start = Now();
        Walk(c.to);
        EXPECT_EQ(stepTimes.size(), c.steps);
        // Each cell takes its 0.085 s, rounded up to whole frames.
        for (size_t i = 0; i < stepTimes.size(); ++i) {
            const double cells = static_cast<double>(i + 1);
            // For the third step the bounds are 0.255 s and about 0.305 s, as up to one frame of
            // 1/60 s may be added per cell. The 1e-6 allows for floating-point rounding.
            EXPECT_GE(stepTimes[i] - start, cells * PawnView::DefaultSecondsPerStep - 1e-6);
            EXPECT_LE(stepTimes[i] - start, cells * (PawnView::DefaultSecondsPerStep + 1.0 / 60));
        }
        EXPECT_EQ(view->Progress(), c.to);
        if (c.steps > 0) {
            EXPECT_EQ(view->Rect().AnchoredPosition(), Cell(c.to));
        }
    }
}

TEST_F(PawnViewTest, EachStepHopsAboveItsLine) {
    view->Snap(board->Rect(), 13);  // global cells 0 -> 1: a step to the right
    const Vec2 start = view->Rect().AnchoredPosition();
    engine::Task<> walk = view->AnimateTo(board->Rect(), 14);
    float highest = 0;
    while (!walk.IsDone()) {
        app.Frame();
        const Vec2 to = Cell(14);
        // The share of the way covered is taken from x, which works because this step runs
        // sideways. What y has above the straight line at that share is the hop alone.
        const float t = (view->Rect().AnchoredPosition().x - start.x) / (to.x - start.x);
        const float line = start.y + (to.y - start.y) * t;
        highest = std::max(highest, view->Rect().AnchoredPosition().y - line);
    }
    // Frames may miss the exact top of the hop, so 80 percent of the full height is enough.
    EXPECT_GT(highest, PawnView::DefaultHopHeight * 0.8f);
    EXPECT_LE(highest, PawnView::DefaultHopHeight + 1e-3f);
}

TEST_F(PawnViewTest, GameTimePausedHoldsTheWalkAndThePulse) {
    view->Snap(board->Rect(), 3);
    engine.GetTime().SetPaused(true);
    engine::Task<> walk = view->AnimateTo(board->Rect(), 5);
    view->SetSelectable(true);
    // One second would be plenty for two steps of 0.085 s, so it is the pause that holds the pawn.
    app.RunFor(1);
    EXPECT_TRUE(stepTimes.empty());
    EXPECT_EQ(view->Rect().AnchoredPosition(), Cell(3));
    EXPECT_EQ(view->Rect().Scale().x, 1.0f);
    engine.GetTime().SetPaused(false);
    app.RunFor(0.5);
    EXPECT_TRUE(walk.IsDone());
    EXPECT_EQ(stepTimes.size(), 2u);
}

TEST_F(PawnViewTest, ThePulseCyclesWhileSelectableAndEndsAtScaleOne) {
    view->SetSelectable(true);
    float largest = 1;
    float smallest = 2;
    for (int frame = 0; frame < 60; ++frame) {
        app.Frame();
        largest = std::max(largest, view->Rect().Scale().x);
        smallest = std::min(smallest, view->Rect().Scale().x);
    }
    // The peak is 1.08. A frame need not fall right on it, so anything above 1.07 counts as having
    // reached it.
    EXPECT_GT(largest, 1.07f);
    EXPECT_LE(largest, 1.08f + 1e-4f);
    EXPECT_LT(smallest, 1.02f);
    // A few more frames let the pulse run on before selection ends. The scale must then be exactly
    // 1 at once and stay there.
    app.Frames(5);
    view->SetSelectable(false);
    EXPECT_EQ(view->Rect().Scale().x, 1.0f);
    app.Frames(10);
    EXPECT_EQ(view->Rect().Scale().x, 1.0f);
}

TEST_F(PawnViewTest, ClicksAreReportedOnlyWhileSelectableAndSubscribed) {
    int clicks = 0;
    app.Input().Click(view->GetNode());
    view->SetSelectable(true);
    app.Input().Click(view->GetNode());  // selectable, but nobody listens
    engine::EventSubscription<PawnView&> clicked(view->Clicked, [&](PawnView&) { ++clicks; });
    // Now there is a listener but the pawn is not selectable. The count of 0 also shows that the
    // earlier clicks were not kept for a later subscriber.
    view->SetSelectable(false);
    app.Input().Click(view->GetNode());
    EXPECT_EQ(clicks, 0);
    view->SetSelectable(true);
    app.Input().Click(view->GetNode());
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace velmora::presentation
