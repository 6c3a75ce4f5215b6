#pragma once

#include <string>

#include "engine/event.hpp"
#include "engine/input/input_queue.hpp"
#include "engine/ui/selectable.hpp"

namespace velmora::engine {

class Text;

// A single-line text field. A click focuses it for editing (a click elsewhere ends the
// editing); while focused, typed text is appended, Backspace removes the last character,
// Return or Escape ends editing. It shows its text through `textComponent`, or the
// placeholder while the text is empty and it is not being edited.
class TextInput : public Selectable, public PointerClickHandler {
  public:
    const std::string& GetText() const { return text_; }
    // Sets the text (cut to the character limit) and raises OnValueChanged when it changes.
    void SetText(std::string text);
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

    std::string text_;
    int characterLimit_ = 0;
    bool focused_ = false;
    WeakRef<Text> textComponent_;
    WeakRef<Text> placeholder_;
    Event<const std::string&> onValueChanged_;
    Event<const std::string&> onEndEdit_;
};

}  // namespace velmora::engine
