/*
 * Checks how UI rectangles are placed, from plain anchor arithmetic up to pixels on a screen. The
 * first tests call RectTransform and CanvasScaler directly, with no engine. The later ones build a
 * small node tree in a HeadlessApp, call UpdateLayout and then read ScreenRect, in that order,
 * because the expected numbers are those of a finished layout pass. Resolved rectangles have y
 * growing upwards and screen rectangles have y growing downwards, so an anchor high in its parent
 * gives a small screen y.
 */
#include <gtest/gtest.h>

#include "engine/headless/headless_app.hpp"
#include "engine/ui/canvas.hpp"

namespace velmora::engine {
namespace {

// One set of inputs for Resolve and the rectangle it must give. Anchors are fractions of the
// parent and the pivot is a fraction of the rectangle itself; sizeDelta is added to the span
// between the anchors, so it is the whole size when both anchors coincide. The name serves to
// label a failure.
struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    RectF expected;
};

TEST(RectTransformTest, ResolvesAnchorsPivotAndSizeInsideTheParent) {
    const RectF parent{-500, -1000, 1000, 2000};  // a 1000 x 2000 parent centred on its pivot
    // Two rows traced: the point anchor off centre lies at y = -1000 + 0.63 * 2000 = 260, and half
    // the height of 100 below it gives 210. The third top row hangs by its top edge from 1000 -
    // 196 = 804, so its lower edge is 804 - 92 = 712.
    const LayoutCase cases[] = {
        {"stretched with zero offsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, parent},
        {"stretched with 20 inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-40, -40},
         {0, 0},
         {-480, -980, 960, 1960}},
        {"centred point anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {900, 100},
         {0, 0},
         {-450, -50, 900, 100}},
        {"point anchor off centre",
         {0.5f, 0.63f},
         {0.5f, 0.63f},
         {0.5f, 0.5f},
         {900, 100},
         {0, 0},
         {-450, 210, 900, 100}},
        {"moved by anchored position",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {10, 20},
         {30, -40},
         {30, -40, 10, 20}},
        {"top row, first", {0, 1}, {1, 1}, {0.5f, 1}, {0, 92}, {0, 0}, {-500, 908, 1000, 92}},
        {"top row, third", {0, 1}, {1, 1}, {0.5f, 1}, {0, 92}, {0, -196}, {-500, 712, 1000, 92}},
        {"lower-left corner pinned",
         {0, 0},
         {0, 0},
         {0, 0},
         {50, 60},
         {5, 6},
         {-495, -994, 50, 60}},
    };
    for (const auto& c : cases) {
        ResolvedRect r = RectTransform::Resolve(parent, c.anchorMin, c.anchorMax, c.pivot,
                                                c.sizeDelta, c.anchoredPosition);
        EXPECT_EQ(r.rect, c.expected) << c.name;
    }
}

TEST(RectTransformTest, OffsetsSetSizeAndPositionForStretchedRects) {
    RectTransform rect;
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetPivot({0.5f, 1});
    // The offsets are the distances of the lower-left and upper-right corners from their anchors,
    // so negative upper values pull that corner inwards. The pivot is set first and is off centre
    // in y, which shows that the conversion to size and position takes it into account.
    rect.SetOffsets({10, 20}, {-30, -40});
    EXPECT_EQ(rect.OffsetMin(), (Vec2{10, 20}));
    EXPECT_EQ(rect.OffsetMax(), (Vec2{-30, -40}));
    ResolvedRect r =
        RectTransform::Resolve({0, 0, 200, 100}, rect.AnchorMin(), rect.AnchorMax(), rect.Pivot(),
                               rect.SizeDelta(), rect.AnchoredPosition());
    // In a 200 x 100 parent the corners land at (10, 20) and (200 - 30, 100 - 40) = (170, 60),
    // hence a size of 160 x 40.
    EXPECT_EQ(r.rect, (RectF{10, 20, 160, 40}));
}

struct ScalerCase {
    int width, height;
    float factor;
};

TEST(CanvasScalerTest, BlendsWidthAndHeightRatiosByTheMatchWeight) {
    CanvasScaler scaler;  // 1080 x 1920, match 0.5
    // The blend is geometric, not an average. At 1920 x 1080 the ratios are 1.778 and 0.5625,
    // whose product is 1, so the factor is 1; an arithmetic mean would give about 1.17. At 1080 x
    // 2400 the ratios 1 and 1.25 give the square root of 1.25.
    const ScalerCase cases[] = {{1080, 1920, 1.0f},
                                {540, 960, 0.5f},
                                {720, 1280, 2.0f / 3.0f},
                                {1920, 1080, 1.0f},
                                {1080, 2400, std::sqrt(1.25f)}};
    for (const auto& c : cases) {
        EXPECT_NEAR(scaler.ScaleFactorFor({c.width, c.height}), c.factor, 1e-5f)
            << c.width << "x" << c.height;
    }
    // The two ends of the weight: 0 takes the width ratio alone, 540 / 1080 = 0.5, and 1 takes the
    // height ratio alone, 1920 / 1920 = 1.
    scaler.SetMatchWidthOrHeight(0);
    EXPECT_NEAR(scaler.ScaleFactorFor({540, 1920}), 0.5f, 1e-6f);
    scaler.SetMatchWidthOrHeight(1);
    EXPECT_NEAR(scaler.ScaleFactorFor({540, 1920}), 1.0f, 1e-6f);
}

struct FitCase {
    int width;
    int height;
    RectF frame;  // where the reference frame lands on the screen, y down
};

// A fitting canvas keeps the whole 1080 x 1920 frame in view at any window shape: bands on
// the two sides of a wide window, above and below a narrow one.
TEST(CanvasScalerTest, FitPlacesTheWholeReferenceFrameCentredOnAnyShape) {
    // The scale is the smaller of the two ratios and the leftover space is halved. For 1920 x 1080
    // that is 1080 / 1920 = 0.5625, so the frame is 1080 * 0.5625 = 607.5 wide and starts at (1920
    // - 607.5) / 2 = 656.25.
    const FitCase cases[] = {
        {1080, 1920, {0, 0, 1080, 1920}},          // 9:16
        {540, 960, {0, 0, 540, 960}},              // 9:16, half size
        {1440, 1920, {180, 0, 1080, 1920}},        // 3:4
        {1920, 1080, {656.25f, 0, 607.5f, 1080}},  // 16:9
        {1000, 1000, {218.75f, 0, 562.5f, 1000}},  // 1:1
        {1080, 2400, {0, 240, 1080, 1920}},        // taller than the reference
    };
    for (const FitCase& c : cases) {
        // The screen size is given to the app at construction, so each shape gets its own app and
        // node tree.
        HeadlessApp app(c.width, c.height);
        Engine& engine = app.GetEngine();
        Node& root = engine.CreateNode("Canvas");
        root.AddComponent<Canvas>();
        CanvasScaler& scaler = root.AddComponent<CanvasScaler>();
        scaler.SetScaleMode(CanvasScaler::Mode::Fit);
        // Pinned to the reference's lower-left and upper-right corners, as the screens are.
        Node& low = engine.CreateNode("Low", &root);
        low.Rect().SetAnchors({0, 0}, {0, 0});
        low.Rect().SetPivot({0, 0});
        low.Rect().SetSizeDelta({108, 192});
        Node& high = engine.CreateNode("High", &root);
        high.Rect().SetAnchors({1, 1}, {1, 1});
        high.Rect().SetPivot({1, 1});
        high.Rect().SetSizeDelta({108, 192});
        engine.UpdateLayout();

        // The frame is checked twice: first as the scaler reports it, then through the two pinned
        // nodes, which show that the layout really uses the same frame.
        const RectF frame = scaler.FrameOnScreen({c.width, c.height});
        EXPECT_NEAR(frame.x, c.frame.x, 1e-2) << c.width << "x" << c.height;
        EXPECT_NEAR(frame.y, c.frame.y, 1e-2) << c.width << "x" << c.height;
        EXPECT_NEAR(frame.width, c.frame.width, 1e-2) << c.width << "x" << c.height;
        EXPECT_NEAR(frame.height, c.frame.height, 1e-2) << c.width << "x" << c.height;
        const RectF lowOnScreen = low.Rect().ScreenRect();
        const RectF highOnScreen = high.Rect().ScreenRect();
        EXPECT_NEAR(lowOnScreen.x, c.frame.x, 1e-2) << c.width << "x" << c.height;
        // The lower-left node touches the bottom of the frame, which is its largest y on the
        // screen, so the far edge y + height is compared. The upper-right node below is compared
        // by its y alone.
        EXPECT_NEAR(lowOnScreen.y + lowOnScreen.height, c.frame.y + c.frame.height, 1e-2)
            << c.width << "x" << c.height;
        // 108 is a tenth of the reference width of 1080, so the node stays a tenth of the frame at
        // any scale.
        EXPECT_NEAR(lowOnScreen.width, c.frame.width / 10, 1e-2) << c.width << "x" << c.height;
        EXPECT_NEAR(highOnScreen.x + highOnScreen.width, c.frame.x + c.frame.width, 1e-2)
            << c.width << "x" << c.height;
        EXPECT_NEAR(highOnScreen.y, c.frame.y, 1e-2) << c.width << "x" << c.height;
    }
}

// A canvas at the reference layout with a title pinned at (0.5, 0.63), 900 x 100.
RectF TitleOnScreen(int width, int height) {
    HeadlessApp app(width, height);
    Engine& engine = app.GetEngine();
    Node& root = engine.CreateNode("Canvas");
    root.AddComponent<Canvas>();
    root.AddComponent<CanvasScaler>();
    Node& title = engine.CreateNode("Title", &root);
    title.Rect().Place({0.5f, 0.63f}, {900, 100});
    // ScreenRect is read after this pass; the pixels are returned by value because the app and its
    // nodes end with the function.
    engine.UpdateLayout();
    return title.Rect().ScreenRect();
}

TEST(CanvasScalerTest, PlacesTheSameLayoutOnTwoScreenSizes) {
    RectF atReference = TitleOnScreen(1080, 1920);
    EXPECT_NEAR(atReference.x, 90, 1e-3);
    EXPECT_NEAR(atReference.width, 900, 1e-3);
    // The anchor is 0.63 up from the bottom, so it is 0.37 down from the top; half the title's
    // height of 100 above that is its upper edge.
    EXPECT_NEAR(atReference.y, 1920 * 0.37 - 50, 1e-2);

    RectF atHalf = TitleOnScreen(540, 960);
    EXPECT_NEAR(atHalf.x, 45, 1e-3);
    EXPECT_NEAR(atHalf.width, 450, 1e-3);
    EXPECT_NEAR(atHalf.height, 50, 1e-3);
    // At half the reference size the factor is 0.5, so the title is 50 pixels high and its upper
    // edge lies 25 above the anchor.
    EXPECT_NEAR(atHalf.y, 960 * 0.37 - 25, 1e-2);
}

TEST(CanvasLayoutTest, TopAnchoredRowsStackDownwardsInTheirList) {
    HeadlessApp app(1080, 1920);
    Engine& engine = app.GetEngine();
    Node& root = engine.CreateNode("Canvas");
    root.AddComponent<Canvas>();
    root.AddComponent<CanvasScaler>();
    Node& list = engine.CreateNode("List", &root);
    list.Rect().SetAnchors({0, 0}, {1, 1});
    // The list keeps 40 units free on either side, 200 at the bottom and 300 at the top, so it is
    // 1080 - 80 = 1000 wide and its rows start at screen y 300.
    list.Rect().SetOffsets({40, 200}, {-40, -300});
    std::vector<Node*> rows;
    for (int i = 0; i < 3; ++i) {
        Node& row = engine.CreateNode("Friend_" + std::to_string(i), &list);
        row.Rect().SetAnchors({0, 1}, {1, 1});
        row.Rect().SetPivot({0.5f, 1});
        row.Rect().SetSizeDelta({0, 92});
        // The step of 98 leaves a gap of 6 between rows 92 high. It is negative because y grows
        // upwards in the layout, while the screen positions checked below grow with i.
        row.Rect().SetAnchoredPosition({0, -98.0f * static_cast<float>(i)});
        rows.push_back(&row);
    }
    engine.UpdateLayout();
    for (int i = 0; i < 3; ++i) {
        RectF screen = rows[i]->Rect().ScreenRect();
        EXPECT_NEAR(screen.x, 40, 1e-3) << i;
        EXPECT_NEAR(screen.width, 1000, 1e-3) << i;
        EXPECT_NEAR(screen.y, 300 + 98.0f * static_cast<float>(i), 1e-3) << i;
        EXPECT_NEAR(screen.height, 92, 1e-3) << i;
    }
}

TEST(CanvasLayoutTest, ScaleAndRotationTurnAroundThePivot) {
    HeadlessApp app(1000, 1000);
    Engine& engine = app.GetEngine();
    Node& root = engine.CreateNode("Canvas");
    root.AddComponent<Canvas>();
    Node& card = engine.CreateNode("Card", &root);
    card.Rect().Place({0.5f, 0.5f}, {200, 100});
    card.Rect().SetScale(2.0f);
    engine.UpdateLayout();
    // There is no scaler here, so units are pixels. Doubling 200 x 100 about the centre at (500,
    // 500) gives 400 x 200 starting at (300, 400).
    EXPECT_EQ(card.Rect().ScreenRect(), (RectF{300, 400, 400, 200}));

    card.Rect().SetScale(1.0f);
    // ScreenRect gives the upright bounds of the turned card, so a quarter turn swaps width and
    // height while the centre stays in place.
    card.Rect().SetRotation(90);
    engine.UpdateLayout();
    RectF turned = card.Rect().ScreenRect();
    EXPECT_NEAR(turned.width, 100, 1e-3);
    EXPECT_NEAR(turned.height, 200, 1e-3);
    EXPECT_NEAR(turned.Center().x, 500, 1e-3);

    card.Rect().SetRotation(0, 60, 0);  // turned halfway to edge-on about the vertical axis
    engine.UpdateLayout();
    // The width shrinks by the cosine of 60 degrees: 200 * 0.5 = 100.
    EXPECT_NEAR(card.Rect().ScreenRect().width, 100, 1e-3);
}

}  // namespace
}  // namespace velmora::engine
