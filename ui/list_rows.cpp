/*
 * Builds the rows of a vertical list and the texts and buttons inside them. A row hangs from the
 * list's top edge, and its place is a distance downwards, so it can be moved later without being
 * rebuilt. Contents are made by the widget helpers and then placed by anchor and size within the
 * row.
 */
#include "ui/list_rows.hpp"

#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/widgets.hpp"

namespace velmora::layout {

engine::Node& MakeListRow(engine::Node& list, const std::string& name, float height, float top,
                          engine::Color color) {
    engine::Image& image = engine::widgets::MakeImage(list, name, color);
    image.SetRaycastTarget(false);
    engine::Node& row = image.GetNode();
    // Anchored to both top corners, so a width delta of 0 means the list's full width; the top
    // pivot makes `top` the distance to the row's upper edge.
    row.Rect().SetAnchors({0, 1}, {1, 1});
    row.Rect().SetPivot({0.5f, 1});
    row.Rect().SetSizeDelta({0, height});
    PlaceListRow(row, top);
    return row;
}

void PlaceListRow(engine::Node& row, float top) {
    // The y axis points up, so 120 units down becomes -120.
    row.Rect().SetAnchoredPosition({0, -top});
}

engine::Text& RowText(engine::Node& row, const std::string& name, const std::string& value,
                      engine::Vec2 anchor, engine::Vec2 size, int fontSize, engine::FontStyle style,
                      engine::Color color, engine::TextAnchor alignment) {
    engine::Text& text =
        engine::widgets::MakeText(row, name, value, fontSize, style, color, alignment);
    text.GetNode().Rect().Place(anchor, size);
    return text;
}

engine::Text& RowText(engine::Node& row, const std::string& name, engine::LocalText value,
                      engine::Vec2 anchor, engine::Vec2 size, int fontSize, engine::FontStyle style,
                      engine::Color color, engine::TextAnchor alignment) {
    // The empty std::string selects the plain overload; passing the LocalText here would call this
    // function again without end.
    engine::Text& text =
        RowText(row, name, std::string(), anchor, size, fontSize, style, color, alignment);
    text.SetText(std::move(value));
    return text;
}

engine::Button& RowButton(engine::Node& row, const std::string& name, engine::LocalText label,
                          engine::Vec2 anchor, engine::Vec2 size, engine::Color fill, int labelSize,
                          engine::Color labelColor) {
    engine::Button& button =
        RowButton(row, name, std::string(), anchor, size, fill, labelSize, labelColor);
    // The label is found by its node name, so this depends on widgets::MakeButton calling that
    // child "Label".
    button.GetNode().FindChild("Label")->GetComponent<engine::Text>()->SetText(std::move(label));
    return button;
}

engine::Button& RowButton(engine::Node& row, const std::string& name, const std::string& label,
                          engine::Vec2 anchor, engine::Vec2 size, engine::Color fill, int labelSize,
                          engine::Color labelColor) {
    engine::Button& button =
        engine::widgets::MakeButton(row, name, label, fill, labelSize, labelColor);
    button.GetNode().Rect().Place(anchor, size);
    return button;
}

}  // namespace velmora::layout
