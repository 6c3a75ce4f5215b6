#pragma once

#include <string>

#include "engine/math.hpp"

namespace velmora::engine {
class Button;
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::presentation {

// A match-screen button that asks before it acts: the button, the covering question panel
// and its two answers.
struct ConfirmViews {
    engine::Button* openButton = nullptr;
    engine::Node* confirmPanel = nullptr;
    engine::Button* confirmButton = nullptr;
    engine::Button* cancelButton = nullptr;
    engine::Text* hintText = nullptr;
    // Under the hint: what the match's clock does while the question is open.
    engine::Text* clockText = nullptr;
};

struct ConfirmTexts {
    // Node names: the button is `name` + "Button", the panel `name` + "Confirm". The others
    // are the keys of the texts.
    std::string name;
    std::string buttonLabel;
    std::string question;
    std::string hint;
    std::string confirmLabel;
    std::string cancelLabel;
};

// Builds the button at `frame` on the canvas and the hidden panel over the whole canvas.
ConfirmViews BuildConfirmButton(engine::Node& canvas, engine::RectF frame,
                                const ConfirmTexts& texts, engine::Color confirmColor);

}  // namespace velmora::presentation
