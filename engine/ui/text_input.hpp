#pragma once

#include <string>

#include "engine/event.hpp"
#include "engine/input/input_queue.hpp"
#include "engine/ui/selectable.hpp"

namespace velmora::engine {

class Text;

// A single-line text field. A click focuses it for editing (a click elsewhere ends the
// editing) with the caret at the end; while focused, typed text goes in at the caret,
// Backspace and Delete remove the character before or after it, Left and Right move it one
// place left or right on the screen (in Arabic, left is forward in the text), Home and End
// to the text's start and end, Return or Escape end editing. It shows its text through
// `textComponent` (with a bar at the caret while editing), or the placeholder while the text
// is empty and it is not being edited.
class TextInput : public Selectable, public PointerClickHandler {
  public:
    const std::string& GetText() const { return text_; }
    // Sets the text (cut to the character limit), puts the caret at its end, and raises
    // OnValueChanged when it changes.
    void SetText(std::string text);
    // The caret as a byte offset into the text, always at a character boundary.
    std::size_t Caret() const { return caret_; }
    int CharacterLimit() const { return characterLimit_; }
    // 0 means no limit; counted in characters (code points), not bytes.
    void SetCharacterLimit(int limit) { characterLimit_ = limit; }
    void SetTextComponent(Text* text);
    void SetPlaceholder(Text* placeholder);

    bool IsFocused() const { return focused_; }
    void Focus();
    void EndEditing();

    Event<const std::string&>& OnValueChanged() { return onValueChanged_; }
    Event<const std::string&>& OnEndEdit() { return onEndEdit_; }

    void OnPointerClick(const PointerEvent& event) override;
    std::unique_ptr<Component> Clone() const override;
    void RemapReferences(const CloneMap& map) override;
    void HandleText(const std::string& utf8);
    void HandleKey(Key key);

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    friend class PointerInput;
    void SetFocusedState(bool focused);
    void Replace(std::string text, std::size_t caret);
    void MoveOnScreen(int step);

    std::string text_;
    int characterLimit_ = 0;
    std::size_t caret_ = 0;
    // Whether the caret stands by the letter after it (where directions meet).
    bool leading_ = false;
    bool focused_ = false;
    bool shownDirty_ = true;
    WeakRef<Text> textComponent_;
    WeakRef<Text> placeholder_;
    Event<const std::string&> onValueChanged_;
    Event<const std::string&> onEndEdit_;
};

}  // namespace velmora::engine
