#pragma once

#include <string>

#include "engine/math.hpp"
#include "engine/render/font_library.hpp"
#include "engine/ui/shape.hpp"
#include "engine/ui/text.hpp"

namespace velmora::engine {
class Button;
class Node;
}  // namespace velmora::engine

// Short-hands for the screens built in code. A frame is a rectangle in the parent's own
// units measured from its lower-left corner (y up), so that a layout reads like a drawing
// on the 1080 x 1920 reference.
namespace velmora::layout {

using engine::Button;
using engine::Color;
using engine::FontStyle;
using engine::Node;
using engine::RectF;
using engine::Shape;
using engine::Text;
using engine::TextAnchor;

// A child pinned to the parent's lower-left corner, covering `frame`, pivot at its centre.
Node& Child(Node& parent, std::string name, RectF frame);
// A child covering its whole parent.
Node& Cover(Node& parent, std::string name);

// A filled rectangle, ellipse or rounded rectangle over the node. Polygons are made as
// Shape directly, with their points.
engine::Graphic& Fill(Node& node, Color color, Shape::Kind kind = Shape::Kind::Rectangle,
                      float cornerRadius = 0);

struct TextStyle {
    int size = 40;
    FontStyle weight = FontStyle::Normal;
    Color color{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::MiddleCenter;
};
// A text label covering the node, broken into lines only at "\n"; it takes no pointer
// input.
Text& Label(Node& node, std::string text, TextStyle style);
Text& Label(Node& node, engine::LocalText text, TextStyle style);

// The screens' button: rounded, with a centred label (the node's child "Label").
Button& MakeButton(Node& parent, std::string name, RectF frame, std::string label, Color fill,
                   TextStyle style);
Button& MakeButton(Node& parent, std::string name, RectF frame, engine::LocalText label, Color fill,
                   TextStyle style);

}  // namespace velmora::layout
