/*
 * Tests how pointer input finds its target and becomes clicks. Each test lays out overlapping
 * boxes around the centre of the screen, sends input through the headless app and counts what the
 * listeners saw. Box positions are offsets from their parent's centre, while pointer positions are
 * screen coordinates, with {100, 100} in the middle. Input sent through app.Input() takes effect
 * at once; only events pushed to the engine's queue wait for a frame.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.hpp"
#include "tests/engine/ui_fixture.hpp"

namespace velmora::engine {
namespace {

class InputTest : public ::testing::Test, public testing::UiFixture {
  protected:
    Button& MakeButton(const char* name, Node& parent, Vec2 centre, Vec2 size, int& clicks) {
        Node& node = Box(name, parent, centre, size);
        auto& button = node.AddComponent<Button>();
        // The counter is captured by reference, so it has to live as long as clicks can arrive.
        button.AddListener([&clicks] { ++clicks; });
        return button;
    }
};

TEST_F(InputTest, AClickReachesOnlyTheTopmostTarget) {
    int below = 0;
    int above = 0;
    Button& lower = MakeButton("Lower", *root, {0, 0}, {100, 100}, below);
    MakeButton("Upper", *root, {0, 0}, {40, 40}, above);  // later sibling: drawn on top
    // Clicks at the place of the lower button, which spans 50 to 150. The upper one covers 80 to
    // 120 there and takes the click.
    app.Input().Click(lower.GetNode());
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    app.Input().ClickAt({60, 60});  // on the lower button, outside the upper one
    EXPECT_EQ(below, 1);
    app.Input().ClickAt({5, 5});  // on neither
    EXPECT_EQ(below + above, 2);
}

TEST_F(InputTest, AGraphicThatIsNotATargetLetsTheClickThrough) {
    int clicks = 0;
    Button& button = MakeButton("Button", *root, {0, 0}, {100, 100}, clicks);
    // A box carries an Image that is a raycast target by default, so this later sibling blocks the
    // button beneath it.
    Node& label = Box("Label", *root, {0, 0}, {100, 100});
    app.Input().Click(button.GetNode());
    EXPECT_EQ(clicks, 0);
    label.GetComponent<Image>()->SetRaycastTarget(false);
    app.Input().Click(button.GetNode());
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, NothingUnderACanvasGroupThatDoesNotReceiveGetsClicks) {
    int board = 0;
    int pawn = 0;
    MakeButton("Board", *root, {0, 0}, {180, 180}, board);
    Node& pawnNode = Box("PawnGroup", *root, {0, 0}, {60, 60});
    auto& group = pawnNode.AddComponent<CanvasGroup>();
    MakeButton("Pawn", pawnNode, {0, 0}, {60, 60}, pawn);

    app.Input().ClickAt({100, 100});
    EXPECT_EQ(pawn, 1);
    // The group's setting also covers the button on the same node, so the whole subtree stops
    // taking hits.
    group.SetBlocksRaycasts(false);
    app.Input().ClickAt({100, 100});
    EXPECT_EQ(pawn, 1);
    EXPECT_EQ(board, 1);  // the tap went through to what lies underneath
}

TEST_F(InputTest, ButtonsIgnoreClicksWhileNotInteractable) {
    int clicks = 0;
    Node& panel = Box("Panel", *root, {0, 0}, {150, 150});
    auto& group = panel.AddComponent<CanvasGroup>();
    Button& button = MakeButton("Button", panel, {0, 0}, {50, 50}, clicks);
    // The button's own flag and that of a group above it are switched off in turn. Either one
    // alone has to stop the click.
    button.SetInteractable(false);
    app.Input().Click(button.GetNode());
    button.SetInteractable(true);
    group.SetInteractable(false);
    app.Input().Click(button.GetNode());
    EXPECT_EQ(clicks, 0);
    group.SetInteractable(true);
    app.Input().Click(button.GetNode());
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, TheHigherSortOrderCanvasIsHitFirst) {
    int back = 0;
    int front = 0;
    Node& overlayRoot = engine.CreateNode("Overlay");
    auto& overlay = overlayRoot.AddComponent<Canvas>();
    MakeButton("Front", overlayRoot, {0, 0}, {100, 100}, front);
    MakeButton("Back", *root, {0, 0}, {100, 100}, back);
    // Below the root canvas, the overlay loses the hit although it was created later. The new
    // order counts for the next click, with no frame in between.
    overlay.SetSortOrder(-1);
    app.Input().ClickAt({100, 100});
    EXPECT_EQ(back, 1);
    overlay.SetSortOrder(10000);
    app.Input().ClickAt({100, 100});
    EXPECT_EQ(front, 1);
}

TEST_F(InputTest, AClickNeedsTheReleaseOnTheSameTarget) {
    int first = 0;
    int second = 0;
    MakeButton("First", *root, {-50, 0}, {80, 80}, first);
    MakeButton("Second", *root, {50, 0}, {80, 80}, second);
    // The press lands on First (10 to 90 across) and the release on Second (110 to 190), so
    // neither gets a click.
    app.Input().Press({50, 100});
    app.Input().Release({150, 100});
    EXPECT_EQ(first + second, 0);
}

TEST_F(InputTest, ListenersCanBeRemovedOneByOneOrAll) {
    int a = 0;
    int b = 0;
    Node& node = Box("Button", *root, {0, 0}, {100, 100});
    auto& button = node.AddComponent<Button>();
    SubscriptionId first = button.AddListener([&] { ++a; });
    button.AddListener([&] { ++b; });
    // Removal by id must leave the other listener in place: the first click raises only b, the
    // second nothing.
    EXPECT_TRUE(button.RemoveListener(first));
    app.Input().Click(node);
    button.RemoveAllListeners();
    app.Input().Click(node);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

// Records the order of pointer events as words, each followed by a space, so one string comparison
// checks both order and count.
class HoverProbe : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler {
  public:
    std::string log;
    void OnPointerEnter(const PointerEvent&) override { log += "enter "; }
    void OnPointerExit(const PointerEvent&) override { log += "exit "; }
    void OnPointerDown(const PointerEvent&) override { log += "down "; }
    void OnPointerUp(const PointerEvent&) override { log += "up "; }
};

TEST_F(InputTest, PointerEventsReachTheNearestHandlerUpTheTree) {
    Node& card = Box("Card", *root, {0, 0}, {100, 100});
    auto& probe = card.AddComponent<HoverProbe>();
    Box("Face", card, {0, 0}, {50, 50});  // the hit graphic is a child without handlers
    app.Input().MoveTo({100, 100});
    app.Input().Press({100, 100});
    app.Input().Release({100, 100});
    app.Input().MoveTo({5, 5});
    EXPECT_EQ(probe.log, "enter down up exit ");

    probe.log.clear();
    // A finger does not hover, so its press has to bring the enter and its release the exit,
    // without any MoveTo.
    app.Input().Press({100, 100}, 3);  // a finger enters, presses, lifts and leaves
    app.Input().Release({100, 100}, 3);
    EXPECT_EQ(probe.log, "enter down up exit ");
}

TEST_F(InputTest, EventsQueuedByTheBackendAreDeliveredAtTheStartOfTheFrame) {
    int clicks = 0;
    MakeButton("Button", *root, {0, 0}, {100, 100}, clicks);
    engine.GetInputQueue().PushPointer(PointerAction::Down, {100, 100});
    engine.GetInputQueue().PushPointer(PointerAction::Up, {100, 100});
    // Pushing only stores the events; the click happens once the frame takes them from the queue.
    EXPECT_EQ(clicks, 0);
    app.Frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace velmora::engine
