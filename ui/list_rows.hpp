#pragma once

#include <string>

#include "engine/math.hpp"
#include "engine/render/font_library.hpp"
#include "engine/ui/text.hpp"

namespace velmora::engine {
class Button;
class Node;
class Text;
}  // namespace velmora::engine

// The rows that lists build in code at run time (friends, chat): each anchored to the
// list's top edge across its full width, with texts and buttons placed at anchors of the
// row, all sizes in the list's units.
namespace velmora::layout {

// A plain row image named `name` under `list`, `height` high, its top edge `top` below the
// list's top (pivot at the middle of its top edge); it takes no pointer input.
engine::Node& MakeListRow(engine::Node& list, const std::string& name, float height, float top,
                          engine::Color color);
// Moves a row of MakeListRow to a new distance from the list's top.
void PlaceListRow(engine::Node& row, float top);
// A text centred at `anchor` of `row`, `size` large, in the built-in font, no pointer input.
engine::Text& RowText(engine::Node& row, const std::string& name, const std::string& value,
                      engine::Vec2 anchor, engine::Vec2 size, int fontSize, engine::FontStyle style,
                      engine::Color color, engine::TextAnchor alignment);
engine::Text& RowText(engine::Node& row, const std::string& name, engine::LocalText value,
                      engine::Vec2 anchor, engine::Vec2 size, int fontSize, engine::FontStyle style,
                      engine::Color color, engine::TextAnchor alignment);
// An image button centred at `anchor` of `row` with a bold label ("Label") stretched over it.
engine::Button& RowButton(engine::Node& row, const std::string& name, const std::string& label,
                          engine::Vec2 anchor, engine::Vec2 size, engine::Color fill, int labelSize,
                          engine::Color labelColor);
engine::Button& RowButton(engine::Node& row, const std::string& name, engine::LocalText label,
                          engine::Vec2 anchor, engine::Vec2 size, engine::Color fill, int labelSize,
                          engine::Color labelColor);

}  // namespace velmora::layout
