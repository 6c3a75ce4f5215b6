/*
 * Edits a single line of UTF-8 text from clicks, typed text and keys, and shows it through a
 * separate text component. Edits build a new string and pass through Replace, which stores the
 * text and caret and raises the change event. Changes to the text, caret or focus mark the display
 * dirty, and the next Update writes it out. Focus is requested from the engine's pointer input,
 * while the field's own focus flag changes in SetFocusedState.
 */
#include "engine/ui/text_input.hpp"

#include "base/utf8_steps.hpp"
#include "engine/engine.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/clone_map.hpp"
#include "engine/ui/bidi_caret.hpp"
#include "engine/ui/text.hpp"

namespace velmora::engine {

namespace {
// Counts the bytes that begin a code point, so "aé" is three bytes but counts as 2.
std::size_t CodePoints(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += IsContinuationByte(c) ? 0 : 1;
    return n;
}

// Cuts after `limit` code points, never inside one.
void CutToCodePoints(std::string& text, std::size_t limit) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i])) continue;
        // Tested only at the start of a code point: with limit 2, "aéb" is cut at byte 3, after
        // both bytes of "é". A shorter text is left alone.
        if (seen == limit) {
            text.resize(i);
            return;
        }
        ++seen;
    }
}

}  // namespace

void TextInput::SetText(std::string text) {
    if (characterLimit_ > 0) CutToCodePoints(text, static_cast<std::size_t>(characterLimit_));
    std::size_t end = text.size();
    Replace(std::move(text), end);
}

// Given the same text it only moves the caret and raises no event, which Home and End use. The
// event comes last, so a listener that reads the field sees the new text and caret.
void TextInput::Replace(std::string text, std::size_t caret) {
    caret_ = std::min(caret, text.size());
    leading_ = false;
    shownDirty_ = true;
    if (text == text_) return;
    text_ = std::move(text);
    onValueChanged_.Raise(text_);
}

void TextInput::SetTextComponent(Text* text) {
    textComponent_ = text;
    shownDirty_ = true;
}
void TextInput::SetPlaceholder(Text* placeholder) {
    placeholder_ = placeholder;
}

// Focus, caret and listeners are not copied. The references still point at the original's text and
// placeholder until RemapReferences replaces them.
std::unique_ptr<Component> TextInput::Clone() const {
    auto copy = std::make_unique<TextInput>();
    copy->CopySelectableSettings(*this);
    copy->text_ = text_;
    copy->characterLimit_ = characterLimit_;
    copy->textComponent_ = textComponent_;
    copy->placeholder_ = placeholder_;
    return copy;
}

void TextInput::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    textComponent_ = map.Map(textComponent_);
    placeholder_ = map.Map(placeholder_);
}

void TextInput::Focus() {
    GetEngine().GetInput().SetFocus(this);
}

void TextInput::EndEditing() {
    if (focused_) GetEngine().GetInput().SetFocus(nullptr);
}

void TextInput::SetFocusedState(bool focused) {
    // Repeating the current state does nothing, so OnEndEdit is raised once for each editing
    // session.
    if (focused_ == focused) return;
    focused_ = focused;
    caret_ = text_.size();
    leading_ = false;
    shownDirty_ = true;
    if (!focused) onEndEdit_.Raise(text_);
}

void TextInput::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) Focus();
}

void TextInput::HandleText(const std::string& utf8) {
    if (!focused_) return;
    std::string typed;
    // Going byte by byte is fine here, since these ASCII values never occur inside a multi-byte
    // UTF-8 character.
    for (char c : utf8) {
        if (c != '\n' && c != '\r' && c != '\t') typed.push_back(c);
    }
    if (characterLimit_ > 0) {
        std::size_t used = CodePoints(text_);
        std::size_t limit = static_cast<std::size_t>(characterLimit_);
        // With limit 10 and 8 code points used, 2 typed ones are kept. The text can already exceed
        // a limit that was lowered later, and the unsigned subtraction would then wrap round.
        CutToCodePoints(typed, used >= limit ? 0 : limit - used);
    }
    if (typed.empty()) return;
    // Edits a copy because Replace compares with the stored text; changing that in place would
    // hide the change and skip the event.
    std::string text = text_;
    text.insert(caret_, typed);
    Replace(std::move(text), caret_ + typed.size());
}

void TextInput::HandleKey(Key key) {
    if (!focused_) return;
    switch (key) {
        case Key::Backspace:
            if (caret_ > 0) {
                // The caret is a byte offset, so a whole code point is erased: after "aé" it steps
                // from 3 to 1 and removes two bytes.
                std::size_t from = StepBack(text_, caret_);
                Replace(std::string(text_).erase(from, caret_ - from), from);
            }
            break;
        case Key::Delete:
            if (caret_ < text_.size()) {
                Replace(std::string(text_).erase(caret_, StepForward(text_, caret_) - caret_),
                        caret_);
            }
            break;
        case Key::Left:
            MoveOnScreen(-1);
            break;
        case Key::Right:
            MoveOnScreen(1);
            break;
        case Key::Home:
            Replace(text_, 0);
            break;
        case Key::End:
            Replace(text_, text_.size());
            break;
        case Key::Return:
        case Key::Escape:
        case Key::Back:
            EndEditing();
            break;
        case Key::Paste:
            // Typed in as if by the keyboard: line breaks dropped, the limit kept.
            HandleText(GetEngine().GetPlatform().ClipboardText());
            break;
        case Key::Tab:
        case Key::Other:
            break;
    }
}

void TextInput::Update() {
    Selectable::Update();
    bool empty = text_.empty();
    Text* shown = textComponent_.Get();
    // The dirty flag stays set while there is no text component, so one assigned later still gets
    // the text.
    if (shown && shownDirty_) {
        // The caret is a plain bar while editing.
        shown->SetText(focused_ ? ShowCaret(text_, {caret_, leading_}) : text_);
        shownDirty_ = false;
    }
    if (Text* placeholder = placeholder_.Get()) placeholder->SetEnabled(empty && !focused_);
}

void TextInput::MoveOnScreen(int step) {
    // Both parts of the caret are stored, since where directions meet a move can change the side
    // while the offset stays the same.
    const CaretPosition moved = MoveCaretOnScreen(text_, {caret_, leading_}, step);
    caret_ = moved.offset;
    leading_ = moved.leading;
    shownDirty_ = true;
}

// A disabled field gives up the focus, so typing no longer goes to it.
void TextInput::OnDisable() {
    EndEditing();
}

}  // namespace velmora::engine
