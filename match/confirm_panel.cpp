/*
 * Builds a button and the question panel that belongs to it, and hands back plain pointers to the
 * parts. No click is wired here: opening the panel, closing it and acting on the answers are left
 * to the caller.
 */
#include "match/confirm_panel.hpp"

#include "engine/engine.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"
#include "ui/window_dim.hpp"

namespace velmora::presentation {

using engine::FontStyle;
using engine::Node;
using engine::Shape;
using engine::TextAnchor;
namespace ui = layout;

namespace {
const engine::Color kDim{0.02f, 0.03f, 0.07f, 0.78f};
}

ConfirmViews BuildConfirmButton(Node& canvas, engine::RectF frame, const ConfirmTexts& texts,
                                engine::Color confirmColor) {
    ConfirmViews views;
    views.openButton = &ui::MakeButton(
        canvas, texts.name + "Button", frame, engine::Localized(texts.buttonLabel), confirmColor,
        {30, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});

    Node& panel = ui::Cover(canvas, texts.name + "Confirm");
    AddWindowDim(panel, kDim);
    // Heights inside the box count upwards: the answers take 46 to 182, the clock 196 to 246, the
    // hint 262 to 326 and the question 330 to 450 of its 520.
    Node& box = ui::Child(panel, "Box", {90, 700, 900, 520});
    ui::Fill(box, MatchPalette::Plate, Shape::Kind::RoundedRectangle, 44);
    ui::Label(ui::Child(box, "Question", {40, 330, 820, 120}), engine::Localized(texts.question),
              {52, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    views.hintText =
        &ui::Label(ui::Child(box, "Hint", {40, 262, 820, 64}), engine::Localized(texts.hint),
                   {32, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleCenter});
    // Starts empty: ConfirmTexts has no text for the clock, so it is filled through clockText.
    views.clockText =
        &ui::Label(ui::Child(box, "Clock", {40, 196, 820, 50}), "",
                   {30, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleCenter});
    views.confirmButton = &ui::MakeButton(
        box, "ConfirmButton", {40, 46, 400, 136}, engine::Localized(texts.confirmLabel),
        confirmColor, {40, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    // Starts at 460, 20 past the first answer's end at 440, and ends at 860, which leaves the same
    // margin of 40 as on the left.
    views.cancelButton = &ui::MakeButton(
        box, "CancelButton", {460, 46, 400, 136}, engine::Localized(texts.cancelLabel),
        MatchPalette::Accent, {40, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    views.confirmPanel = &panel;
    panel.SetActive(false);
    return views;
}

}  // namespace velmora::presentation
