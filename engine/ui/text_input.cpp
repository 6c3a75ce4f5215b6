#include "engine/ui/text_input.hpp"

#include "engine/engine.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/scene/clone_map.hpp"
#include "engine/ui/text.hpp"

namespace velmora::engine {

namespace {
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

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
    if (text == text_) return;
    text_ = std::move(text);
    onValueChanged_.Raise(text_);
}

void TextInput::SetTextComponent(Text* text) {
    textComponent_ = text;
}
void TextInput::SetPlaceholder(Text* placeholder) {
    placeholder_ = placeholder;
}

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
    if (focused_ == focused) return;
    focused_ = focused;
    if (!focused) onEndEdit_.Raise(text_);
}

void TextInput::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) Focus();
}

void TextInput::HandleText(const std::string& utf8) {
    if (!focused_) return;
    std::string typed;
    for (char c : utf8) {
        if (c != '\n' && c != '\r' && c != '\t') typed.push_back(c);
    }
    if (characterLimit_ > 0 && CodePoints(text_) >= static_cast<std::size_t>(characterLimit_))
        return;
    SetText(text_ + typed);
}

void TextInput::HandleKey(Key key) {
    if (!focused_) return;
    if (key == Key::Backspace && !text_.empty()) {
        std::string shorter = text_;
        while (!shorter.empty() && IsContinuationByte(shorter.back())) shorter.pop_back();
        if (!shorter.empty()) shorter.pop_back();
        SetText(std::move(shorter));
    } else if (key == Key::Return || key == Key::Escape) {
        EndEditing();
    }
}

void TextInput::Update() {
    Selectable::Update();
    bool empty = text_.empty();
    if (Text* shown = textComponent_.Get()) {
        // The caret is a plain bar after the text while editing.
        if (focused_) {
            if (shown->GetText().size() != text_.size() + 1 ||
                shown->GetText().compare(0, text_.size(), text_) != 0)
                shown->SetText(text_ + "|");
        } else if (shown->GetText() != text_) {
            shown->SetText(text_);
        }
    }
    if (Text* placeholder = placeholder_.Get()) placeholder->SetEnabled(empty && !focused_);
}

void TextInput::OnDisable() {
    EndEditing();
}

}  // namespace velmora::engine
