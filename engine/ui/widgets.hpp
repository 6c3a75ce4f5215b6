#pragma once

#include <string>

#include "engine/localization/local_text.hpp"
#include "engine/math.hpp"
#include "engine/render/font_library.hpp"
#include "engine/ui/text.hpp"

namespace velmora::engine {

class Button;
class Canvas;
class Engine;
class Image;
class Node;
class ScrollList;
class TextInput;
class Toggle;

// Builders for the usual widget shapes, so screens made in code read like their layout.
// Each makes a named node under `parent`, centred in it at 100 x 100 unless placed
// afterwards (node.Rect().Place(anchor, size) and friends).
namespace widgets {

// A root canvas that fits the 1080 x 1920 reference frame inside the screen.
Canvas& MakeCanvas(Engine& engine, const std::string& name, int sortOrder = 0);
Image& MakeImage(Node& parent, const std::string& name, Color color = {1, 1, 1, 1});
// A label that takes no pointer input.
Text& MakeText(Node& parent, const std::string& name, const std::string& value, int size,
               FontStyle style = FontStyle::Normal, Color color = {1, 1, 1, 1},
               TextAnchor alignment = TextAnchor::MiddleCenter);
Text& MakeText(Node& parent, const std::string& name, LocalText value, int size,
               FontStyle style = FontStyle::Normal, Color color = {1, 1, 1, 1},
               TextAnchor alignment = TextAnchor::MiddleCenter);
// An image with a button, and a "Label" child text stretched over it.
Button& MakeButton(Node& parent, const std::string& name, const std::string& label, Color color,
                   int fontSize = 30, Color labelColor = {0.08f, 0.06f, 0.04f, 1});
Button& MakeButton(Node& parent, const std::string& name, LocalText label, Color color,
                   int fontSize = 30, Color labelColor = {0.08f, 0.06f, 0.04f, 1});
// A field with a "Text" child and a grey "Placeholder" child.
TextInput& MakeTextInput(Node& parent, const std::string& name, const std::string& placeholder,
                         int fontSize = 28);
TextInput& MakeTextInput(Node& parent, const std::string& name, LocalText placeholder,
                         int fontSize = 28);
// A box with a "Checkmark" child and a "Label" text to its right.
Toggle& MakeToggle(Node& parent, const std::string& name, const std::string& label, bool on,
                   int fontSize = 28);
Toggle& MakeToggle(Node& parent, const std::string& name, LocalText label, bool on,
                   int fontSize = 28);
// A clipped viewport with a "Content" child anchored across its top; add rows to Content().
ScrollList& MakeScrollList(Node& parent, const std::string& name, Color background = {0, 0, 0, 0});

}  // namespace widgets
}  // namespace velmora::engine
