/*
 * Builds ready-made interface pieces as small node trees, each under a given parent, and returns
 * the main component for the caller to place and wire up. The overloads taking a LocalText build
 * the plain-string version with an empty string, then find the text child by name and set the
 * localised text on it. The composite pieces are put together from MakeImage and MakeText, so a
 * change to those two reaches them all.
 */
#include "engine/ui/widgets.hpp"

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_list.hpp"
#include "engine/ui/text_input.hpp"
#include "engine/ui/toggle.hpp"

namespace velmora::engine::widgets {

Canvas& MakeCanvas(Engine& engine, const std::string& name, int sortOrder) {
    Node& node = engine.CreateNode(name);
    auto& canvas = node.AddComponent<Canvas>();
    canvas.SetSortOrder(sortOrder);
    // Every screen is drawn on the 1080 x 1920 reference and stays whole at any window shape.
    node.AddComponent<CanvasScaler>().SetScaleMode(CanvasScaler::Mode::Fit);
    return canvas;
}

Image& MakeImage(Node& parent, const std::string& name, Color color) {
    Node& node = parent.GetEngine().CreateNode(name, &parent);
    auto& image = node.AddComponent<Image>();
    image.SetColor(color);
    return image;
}

Text& MakeText(Node& parent, const std::string& name, const std::string& value, int size,
               FontStyle style, Color color, TextAnchor alignment) {
    Node& node = parent.GetEngine().CreateNode(name, &parent);
    auto& text = node.AddComponent<Text>();
    text.SetText(value);
    text.SetFontSize(size);
    text.SetStyle(style);
    text.SetColor(color);
    text.SetAlignment(alignment);
    // Labels let the pointer through, so a click on a button's caption reaches the button's own
    // image.
    text.SetRaycastTarget(false);
    return text;
}

Text& MakeText(Node& parent, const std::string& name, LocalText value, int size, FontStyle style,
               Color color, TextAnchor alignment) {
    // The std::string argument picks the plain overload; passing the LocalText here would call
    // this function again.
    Text& text = MakeText(parent, name, std::string(), size, style, color, alignment);
    text.SetText(std::move(value));
    return text;
}

Button& MakeButton(Node& parent, const std::string& name, LocalText label, Color color,
                   int fontSize, Color labelColor) {
    Button& button = MakeButton(parent, name, std::string(), color, fontSize, labelColor);
    // The name must match the one the plain overload gives its text child, so the two have to
    // change together. The same holds for the text input's "Placeholder" and the toggle's "Label".
    button.GetNode().FindChild("Label")->GetComponent<Text>()->SetText(std::move(label));
    return button;
}

TextInput& MakeTextInput(Node& parent, const std::string& name, LocalText placeholder,
                         int fontSize) {
    TextInput& input = MakeTextInput(parent, name, std::string(), fontSize);
    input.GetNode().FindChild("Placeholder")->GetComponent<Text>()->SetText(std::move(placeholder));
    return input;
}

Toggle& MakeToggle(Node& parent, const std::string& name, LocalText label, bool on, int fontSize) {
    Toggle& toggle = MakeToggle(parent, name, std::string(), on, fontSize);
    toggle.GetNode().FindChild("Label")->GetComponent<Text>()->SetText(std::move(label));
    return toggle;
}

Button& MakeButton(Node& parent, const std::string& name, const std::string& label, Color color,
                   int fontSize, Color labelColor) {
    Image& image = MakeImage(parent, name, color);
    Node& node = image.GetNode();
    auto& button = node.AddComponent<Button>();
    // The background image is the graphic that is tinted, so the label keeps its own colour in
    // every state.
    button.SetTargetGraphic(&image);
    Text& text = MakeText(node, "Label", label, fontSize, FontStyle::Bold, labelColor);
    text.GetNode().Rect().Stretch();
    return button;
}

TextInput& MakeTextInput(Node& parent, const std::string& name, const std::string& placeholder,
                         int fontSize) {
    Image& image = MakeImage(parent, name, {0.12f, 0.13f, 0.2f, 1});
    Node& node = image.GetNode();
    auto& input = node.AddComponent<TextInput>();
    input.SetTargetGraphic(&image);
    Text& hint = MakeText(node, "Placeholder", placeholder, fontSize, FontStyle::Normal,
                          {0.55f, 0.57f, 0.65f, 1}, TextAnchor::MiddleLeft);
    Text& text = MakeText(node, "Text", "", fontSize, FontStyle::Normal, {1, 1, 1, 1},
                          TextAnchor::MiddleLeft);
    // The hint and the typed text share one layout, so the text starts just where the hint stood.
    // The offsets leave 16 units at either side: a field 300 wide gives them 268.
    for (Text* t : {&hint, &text}) {
        t->GetNode().Rect().Stretch();
        t->GetNode().Rect().SetOffsets({16, 0}, {-16, 0});
        // The field has a single line, so long text runs on instead of wrapping.
        t->SetHorizontalOverflow(HorizontalOverflow::Overflow);
    }
    input.SetTextComponent(&text);
    input.SetPlaceholder(&hint);
    return input;
}

Toggle& MakeToggle(Node& parent, const std::string& name, const std::string& label, bool on,
                   int fontSize) {
    Node& node = parent.GetEngine().CreateNode(name, &parent);
    node.AddComponent<Image>().SetColor({0, 0, 0, 0});  // the whole row takes the click
    Image& box = MakeImage(node, "Box", {0.2f, 0.22f, 0.3f, 1});
    // Anchor and pivot are both at the left middle, so the box stays at the row's left edge,
    // centred in height, whatever the row's size.
    box.GetNode().Rect().SetAnchors({0, 0.5f}, {0, 0.5f});
    box.GetNode().Rect().SetPivot({0, 0.5f});
    box.GetNode().Rect().SetSizeDelta({48, 48});
    Image& check = MakeImage(box.GetNode(), "Checkmark", {0.42f, 0.92f, 0.56f, 1});
    check.GetNode().Rect().Stretch();
    // An inset of 10 on each side of the 48-unit box leaves a mark of 28 by 28.
    check.GetNode().Rect().SetOffsets({10, 10}, {-10, -10});
    check.SetRaycastTarget(false);
    Text& text = MakeText(node, "Label", label, fontSize, FontStyle::Normal, {1, 1, 1, 1},
                          TextAnchor::MiddleLeft);
    text.GetNode().Rect().Stretch();
    // The label starts at 64, past the 48-unit box and a gap of 16.
    text.GetNode().Rect().SetOffsets({64, 0}, {0, 0});
    auto& toggle = node.AddComponent<Toggle>();
    // The tint goes to the box, because the row's own image is fully transparent and would show
    // none of it.
    toggle.SetTargetGraphic(&box);
    // Set without notifying, as this is the starting value and not a change by the user.
    toggle.SetIsOn(on, false);
    // Must follow SetIsOn or at least be called: with `on` false, SetIsOn returns early because
    // the value is already false, and it is this call that hides the mark.
    toggle.SetCheckmark(&check);
    return toggle;
}

ScrollList& MakeScrollList(Node& parent, const std::string& name, Color background) {
    Image& viewport = MakeImage(parent, name, background);
    Node& node = viewport.GetNode();
    // The mask sits on the viewport node, the parent of the content, so rows scrolled past its
    // edges are cut off.
    node.AddComponent<RectMask>();
    auto& list = node.AddComponent<ScrollList>();
    Node& content = parent.GetEngine().CreateNode("Content", &node);
    // Anchored across the top edge with the pivot at the top, the content grows downwards: a
    // greater height moves its lower edge and leaves the first row in place.
    content.Rect().SetAnchors({0, 1}, {1, 1});
    content.Rect().SetPivot({0.5f, 1});
    // No extra width makes the content as wide as the viewport; the height begins at 0 and is set
    // later by the caller or by the list's own fitting.
    content.Rect().SetSizeDelta({0, 0});
    list.SetContent(&content);
    return list;
}

}  // namespace velmora::engine::widgets
