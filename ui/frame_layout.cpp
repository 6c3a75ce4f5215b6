/*
 * Builds the parts of a screen from frames: child nodes with a fixed place or full cover, and the
 * shapes, labels and buttons on them. A button shows the layering: one node carries the rounded
 * background and the button component, and a covering child inside it carries the text.
 */
#include "ui/frame_layout.hpp"

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"

namespace velmora::layout {

Node& Child(Node& parent, std::string name, RectF frame) {
    Node& node = parent.GetEngine().CreateNode(std::move(name), &parent);
    engine::RectTransform& rect = node.Rect();
    // Both anchors sit in one corner, so the size delta is the size itself, and the central pivot
    // makes the position the frame's centre: (250, 240) for a 300 by 80 frame at (100, 200).
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(frame.Size());
    rect.SetAnchoredPosition(frame.Center());
    return node;
}

Node& Cover(Node& parent, std::string name) {
    Node& node = parent.GetEngine().CreateNode(std::move(name), &parent);
    node.Rect().Stretch();
    return node;
}

engine::Graphic& Fill(Node& node, Color color, Shape::Kind kind, float cornerRadius) {
    Shape& shape = node.AddComponent<Shape>();
    shape.SetKind(kind);
    shape.SetCornerRadius(cornerRadius);
    shape.SetColor(color);
    return shape;
}

Text& Label(Node& node, std::string text, TextStyle style) {
    Text& label = node.AddComponent<Text>();
    label.SetText(std::move(text));
    label.SetFontSize(style.size);
    label.SetStyle(style.weight);
    label.SetColor(style.color);
    label.SetAlignment(style.alignment);
    // Lines break only at "\n": the texture is then as wide as the text, not as the box,
    // which keeps the blended copy of every label small.
    label.SetHorizontalOverflow(engine::HorizontalOverflow::Overflow);
    label.SetRaycastTarget(false);
    return label;
}

Text& Label(Node& node, engine::LocalText text, TextStyle style) {
    // An explicit std::string picks the other overload, which does the styling; the LocalText then
    // replaces the empty text.
    Text& label = Label(node, std::string(), style);
    label.SetText(std::move(text));
    return label;
}

Button& MakeButton(Node& parent, std::string name, RectF frame, engine::LocalText label, Color fill,
                   TextStyle style) {
    Button& button = MakeButton(parent, std::move(name), frame, std::string(), fill, style);
    // Relies on the child name given in the other overload, so the two must change together.
    button.GetNode().FindChild("Label")->GetComponent<Text>()->SetText(std::move(label));
    return button;
}

Button& MakeButton(Node& parent, std::string name, RectF frame, std::string label, Color fill,
                   TextStyle style) {
    Node& node = Child(parent, std::move(name), frame);
    // The corner radius grows with the button: a height of 100 gives 28.
    engine::Graphic& background =
        Fill(node, fill, Shape::Kind::RoundedRectangle, frame.height * 0.28f);
    Button& button = node.AddComponent<Button>();
    button.SetTargetGraphic(&background);
    Label(Cover(node, "Label"), std::move(label), style);
    return button;
}

}  // namespace velmora::layout
