/*
 * Builds a single canvas that shows the engine's widgets in four titled panels stacked below a
 * heading. Each panel comes from Section, which returns its node, and the widgets are then made
 * under that node and mostly positioned by Put. The two sprites are computed pixel by pixel, so
 * they need no picture files, only the engine's renderer to hold their textures. Once built, the
 * scene changes through the press counter's listener and through a component whose coroutine turns
 * the card every frame.
 */
#include "engine/gallery/gallery_scene.hpp"

#include <array>
#include <string>

#include "engine/engine.hpp"
#include "engine/render/renderer.hpp"
#include "engine/tasks/awaitables.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_list.hpp"
#include "engine/ui/shape.hpp"
#include "engine/ui/text_input.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/widgets.hpp"

namespace velmora::engine::gallery {

namespace {

using namespace widgets;

constexpr Color panelColor{0.1f, 0.11f, 0.17f, 0.96f};
constexpr Color gold{0.76f, 0.59f, 0.25f, 1};

// A panel picture drawn in code: a light frame around a darker inside, for nine-slicing.
Sprite FramePicture(Renderer& renderer) {
    constexpr int size = 24;
    // An 8 pixel border in 24 leaves an 8 pixel middle: x = 7 is edge, 8 to 15 are inside, 16 is
    // edge again.
    constexpr int border = 8;
    std::array<std::uint8_t, size * size * 4> pixels{};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            bool edge = x < border || y < border || x >= size - border || y >= size - border;
            bool rim = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            // Four bytes per pixel, row after row: x = 1, y = 1 starts at byte (24 + 1) * 4 = 100.
            std::uint8_t* p = &pixels[(y * size + x) * 4];
            // The rim is tested first, because every rim pixel also counts as edge and would
            // otherwise take the edge colour.
            p[0] = rim ? 250 : edge ? 196 : 40;
            p[1] = rim ? 230 : edge ? 150 : 44;
            p[2] = rim ? 160 : edge ? 64 : 70;
            p[3] = 255;
        }
    }
    auto texture = renderer.Textures().FromPixels(size, size, pixels);
    // The sprite's borders must match the edge width drawn above, or slicing would stretch part of
    // the frame along with the middle.
    return Sprite::Whole(texture, {border, border, border, border});
}

// A wide picture (a flag of three stripes), for the keep-aspect image.
Sprite StripesPicture(Renderer& renderer) {
    constexpr int width = 30;
    constexpr int height = 10;
    std::array<std::uint8_t, width * height * 4> pixels{};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(y * width + x) * 4];
            // Columns 0 to 9 give stripe 0, 10 to 19 stripe 1 and 20 to 29 stripe 2; the 10 is a
            // third of the width, so change both together.
            int stripe = x / 10;
            p[0] = stripe == 0 ? 220 : stripe == 1 ? 240 : 40;
            p[1] = stripe == 0 ? 60 : stripe == 1 ? 240 : 160;
            p[2] = stripe == 0 ? 60 : stripe == 1 ? 240 : 90;
            p[3] = 255;
        }
    }
    return Sprite::Whole(renderer.Textures().FromPixels(width, height, pixels));
}

// Makes a panel hung from the parent's top edge, 60 narrower than the parent. `top` counts
// downwards, so callers keep the panels apart themselves: 140 + 300 ends at 440 and the next
// starts at 460, a gap of 20 that the later panels repeat.
Node& Section(Node& parent, const std::string& name, float top, float height) {
    Image& panel = MakeImage(parent, name, panelColor);
    RectTransform& rect = panel.GetNode().Rect();
    rect.SetAnchors({0, 1}, {1, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({-60, height});
    rect.SetAnchoredPosition({0, -top});
    Text& title = MakeText(panel.GetNode(), "Caption", name, 26, FontStyle::Bold,
                           {0.72f, 0.72f, 0.78f, 1}, TextAnchor::UpperLeft);
    title.GetNode().Rect().Stretch();
    // The caption's rectangle covers the whole panel apart from these insets, so widgets share its
    // area and must be placed clear of its first line.
    title.GetNode().Rect().SetOffsets({24, 0}, {-24, -14});
    return panel.GetNode();
}

void Put(Node& node, Vec2 anchor, Vec2 size) {
    node.Rect().Place(anchor, size);
}

// Turns the card about its vertical axis forever, in real time.
Task<> SpinCard(RectTransform& card) {
    double t = 0;
    while (true) {
        // Waiting first hands control back on every pass; without it the loop would never return
        // to the engine. The task keeps a reference to the card, so it must not outlive the card's
        // node.
        co_await NextFrame();
        t += Engine::Current().GetTime().RealDelta();
        // A quarter turn per second, in whole degrees because % needs integers: t = 5.5 gives 495,
        // which wraps to 135.
        card.SetRotation(0, static_cast<float>(static_cast<int>(t * 90) % 360), 0);
    }
}

class CardSpinner : public Component {
  protected:
    void Start() override { StartTask(SpinCard(Rect())); }
};

}  // namespace

void BuildGalleryScene(Engine& engine) {
    Renderer& renderer = engine.GetRenderer();
    renderer.SetClearColor({0.018f, 0.022f, 0.045f, 1});
    Canvas& canvas = MakeCanvas(engine, "Gallery");
    Node& root = canvas.GetNode();

    Text& heading = MakeText(root, "Heading", "WIDGET GALLERY", 48, FontStyle::Bold);
    heading.GetNode().Rect().SetAnchors({0, 1}, {1, 1});
    heading.GetNode().Rect().SetPivot({0.5f, 1});
    heading.GetNode().Rect().SetSizeDelta({0, 100});
    // Starts 30 below the top and is 100 high, so it ends at 130, just above the first panel at
    // 140.
    heading.GetNode().Rect().SetAnchoredPosition({0, -30});

    Node& texts = Section(root, "TEXT", 140, 300);
    Text& plain = MakeText(texts, "Plain", "Normal 30 — ● ○ • →", 30, FontStyle::Normal,
                           {1, 1, 1, 1}, TextAnchor::MiddleLeft);
    Put(plain.GetNode(), {0.5f, 0.72f}, {960, 50});
    Text& bold = MakeText(texts, "Bold", "BOLD 36 IN GOLD", 36, FontStyle::Bold, gold,
                          TextAnchor::MiddleLeft);
    Put(bold.GetNode(), {0.5f, 0.52f}, {960, 50});
    Text& wrapped =
        MakeText(texts, "Wrapped",
                 "A long line that wraps at the width of its rectangle and is cut at its height, "
                 "aligned to the right.",
                 24, FontStyle::Normal, {0.8f, 0.85f, 1, 1}, TextAnchor::UpperRight);
    Put(wrapped.GetNode(), {0.5f, 0.2f}, {960, 64});
    // Mixes left-to-right and right-to-left text in one string. It shares the rectangle of
    // "Plain": one is aligned left and the other right, so a longer text in either could make them
    // overlap.
    Text& arabic = MakeText(texts, "Arabic", "ROOM 42: مرحبا بالعالم", 30, FontStyle::Normal,
                            {1, 1, 1, 1}, TextAnchor::MiddleRight);
    Put(arabic.GetNode(), {0.5f, 0.72f}, {960, 50});

    Node& images = Section(root, "IMAGES AND SHAPES", 460, 300);
    Image& colour = MakeImage(images, "Colour", {0.42f, 0.92f, 0.56f, 1});
    Put(colour.GetNode(), {0.12f, 0.42f}, {150, 150});
    Image& sliced = MakeImage(images, "NineSlice");
    sliced.SetSprite(FramePicture(renderer));
    sliced.SetMode(Image::Mode::Sliced);
    Put(sliced.GetNode(), {0.36f, 0.42f}, {240, 150});
    Image& aspect = MakeImage(images, "KeepAspect");
    aspect.SetSprite(StripesPicture(renderer));
    // The picture is 3 to 1, so within 180 by 150 it keeps its shape at 180 by 60 instead of
    // filling the height.
    aspect.SetPreserveAspect(true);
    Put(aspect.GetNode(), {0.6f, 0.42f}, {180, 150});
    Node& shapes = engine.CreateNode("Shapes", &images);
    Put(shapes, {0.84f, 0.42f}, {260, 150});
    const std::array<Shape::Kind, 3> kinds = {Shape::Kind::Ellipse, Shape::Kind::RoundedRectangle,
                                              Shape::Kind::Polygon};
    // Paired with `kinds` by index in the loop below, so both arrays need the same length.
    const std::array<Color, 3> colours = {Color{0.85f, 0.2f, 0.2f, 1}, Color{0.2f, 0.5f, 0.9f, 1},
                                          Color{0.95f, 0.8f, 0.2f, 1}};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        Node& node = engine.CreateNode("Shape", &shapes);
        // The centres fall at 0.17, 0.5 and 0.83 of 260, about 86 apart, which leaves some 10
        // between shapes 76 wide.
        Put(node, {0.17f + 0.33f * static_cast<float>(i), 0.5f}, {76, 76});
        auto& shape = node.AddComponent<Shape>();
        shape.SetKind(kinds[i]);
        shape.SetColor(colours[i]);
        // Corners as fractions of the rectangle: top middle, lower right, lower left, which make a
        // triangle.
        shape.SetPoints({{0.5f, 1}, {1, 0}, {0, 0}});
    }

    Node& controls = Section(root, "BUTTONS, TOGGLE, INPUT", 780, 420);
    Text& status = MakeText(controls, "Status", "Press a button.", 24, FontStyle::Normal,
                            {0.72f, 0.72f, 0.78f, 1}, TextAnchor::MiddleLeft);
    Put(status.GetNode(), {0.5f, 0.12f}, {960, 40});
    Button& press = MakeButton(controls, "Press", "PRESS", gold);
    Put(press.GetNode(), {0.22f, 0.72f}, {300, 100});
    // The count must outlive this function, so the listener owns it through a shared pointer;
    // copies of the listener would still share one count.
    auto presses = std::make_shared<int>(0);
    // Counts before writing, so the first press shows 1. `status` is held by reference and must
    // live as long as this listener can be called.
    press.AddListener(
        [&status, presses] { status.SetText("Presses: " + std::to_string(++*presses)); });
    Button& disabled = MakeButton(controls, "Disabled", "DISABLED", gold);
    Put(disabled.GetNode(), {0.55f, 0.72f}, {300, 100});
    disabled.SetInteractable(false);
    Toggle& toggle = MakeToggle(controls, "Toggle", "Sound", true);
    Put(toggle.GetNode(), {0.84f, 0.72f}, {220, 60});
    TextInput& input = MakeTextInput(controls, "Name", "Enter username");
    Put(input.GetNode(), {0.5f, 0.4f}, {960, 80});

    Node& lists = Section(root, "SCROLL LIST, CANVAS GROUP, TURNING CARD", 1220, 640);
    ScrollList& list = MakeScrollList(lists, "Friends", {0.05f, 0.06f, 0.1f, 1});
    list.GetNode().Rect().SetAnchors({0, 0}, {0.6f, 1});
    // Leaves 60 free at the top for the panel's caption, which makes the list 640 - 24 - 60 = 556
    // high.
    list.GetNode().Rect().SetOffsets({24, 24}, {-12, -60});
    for (int i = 0; i < 12; ++i) {
        Image& row = MakeImage(*list.Content(), "Friend_" + std::to_string(i), panelColor);
        RectTransform& rect = row.GetNode().Rect();
        rect.SetAnchors({0, 1}, {1, 1});
        rect.SetPivot({0.5f, 1});
        rect.SetSizeDelta({0, 92});
        // Each row is 92 high in steps of 98, a gap of 6. The twelfth starts at 1078 and ends at
        // 1170, well past the list's 556, so there is something to scroll.
        rect.SetAnchoredPosition({0, -98.0f * static_cast<float>(i)});
        Text& name = MakeText(row.GetNode(), "Name", "Friend " + std::to_string(i + 1), 22,
                              FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleLeft);
        Put(name.GetNode(), {0.4f, 0.64f}, {330, 34});
        Text& state =
            MakeText(row.GetNode(), "State", i % 3 == 0 ? "ONLINE" : "OFFLINE", 15, FontStyle::Bold,
                     i % 3 == 0 ? Color{0.42f, 0.92f, 0.56f, 1} : Color{0.72f, 0.72f, 0.78f, 1},
                     TextAnchor::MiddleLeft);
        Put(state.GetNode(), {0.4f, 0.28f}, {330, 28});
        Button& invite =
            MakeButton(row.GetNode(), "Invite", "INVITE", gold, 15, {0.12f, 0.08f, 0.04f, 1});
        Put(invite.GetNode(), {0.85f, 0.5f}, {145, 58});
    }

    Image& faded = MakeImage(lists, "FadedGroup", {0.85f, 0.2f, 0.2f, 1});
    Put(faded.GetNode(), {0.8f, 0.78f}, {300, 120});
    auto& group = faded.GetNode().AddComponent<CanvasGroup>();
    // The fading comes from the group, as the image's own colour keeps alpha 1.
    group.SetAlpha(0.5f);
    group.SetBlocksRaycasts(false);
    Text& groupLabel =
        MakeText(faded.GetNode(), "Label", "ALPHA 0.5, NO INPUT", 20, FontStyle::Bold);
    groupLabel.GetNode().Rect().Stretch();

    Image& card = MakeImage(lists, "Card", {0.95f, 0.95f, 1, 1});
    Put(card.GetNode(), {0.8f, 0.35f}, {160, 220});
    Text& number =
        MakeText(card.GetNode(), "Number", "6", 96, FontStyle::Bold, {0.1f, 0.11f, 0.17f, 1});
    number.GetNode().Rect().Stretch();
    // The number is a child of the card, so turning the card's rectangle carries it along.
    card.GetNode().AddComponent<CardSpinner>();
}

}  // namespace velmora::engine::gallery
