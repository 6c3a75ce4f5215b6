#include <gtest/gtest.h>

#include "engine/platform/platform.hpp"
#include "engine/ui/bidi_caret.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/scroll_list.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "engine/ui/toggle.hpp"
#include "tests/engine/ui_fixture.hpp"

namespace velmora::engine {
namespace {

class WidgetTest : public ::testing::Test, public testing::UiFixture {
  protected:
    TextInput& MakeInput(const char* name, Vec2 centre, Text** shown = nullptr) {
        Node& node = Box(name, *root, centre, {180, 40});
        auto& input = node.AddComponent<TextInput>();
        Node& label = engine.CreateNode("Text", &node);
        label.Rect().Stretch();
        auto& text = label.AddComponent<Text>();
        text.SetRaycastTarget(false);
        input.SetTextComponent(&text);
        if (shown) *shown = &text;
        return input;
    }
};

TEST_F(WidgetTest, ATextInputTakesTypingOnlyWhileFocused) {
    Text* shown = nullptr;
    TextInput& name = MakeInput("Name", {0, 50}, &shown);
    TextInput& country = MakeInput("Country", {0, -50});
    std::vector<std::string> ended;
    name.OnEndEdit().Subscribe([&](const std::string& text) { ended.push_back(text); });

    app.Input().TypeText("ignored");
    app.Input().Click(name.GetNode());
    EXPECT_TRUE(name.IsFocused());
    EXPECT_TRUE(app.Backend().TextInputActive());
    app.Input().TypeText("Ana");
    app.Input().TypeText("ïs");
    app.Input().PressKey(Key::Backspace);  // removes the whole two-byte letter
    app.Frame();
    EXPECT_EQ(name.GetText(), "Anaï");
    EXPECT_EQ(shown->GetText(), "Anaï|");

    app.Input().Click(country.GetNode());
    EXPECT_FALSE(name.IsFocused());
    EXPECT_TRUE(country.IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Anaï"}));
    app.Input().PressKey(Key::Return);
    EXPECT_FALSE(country.IsFocused());
    app.Frame();
    EXPECT_EQ(shown->GetText(), "Anaï");
}

// Escape and the phone's back key end the editing of a text first; with no text being edited
// they are the back key that the open panels listen to.
TEST_F(WidgetTest, TheBackKeyEndsEditingFirstAndThenReachesThePanels) {
    TextInput& name = MakeInput("Name", {0, 0});
    int backs = 0;
    EventSubscription<> back(engine.BackPressed(), [&backs] { ++backs; });
    for (const Key key : {Key::Escape, Key::Back}) {
        app.Input().Click(name.GetNode());
        ASSERT_TRUE(name.IsFocused());
        app.Input().PressKey(key);
        EXPECT_FALSE(name.IsFocused());
        EXPECT_EQ(backs, 0);
    }
    app.Input().PressKey(Key::Back);
    app.Input().PressKey(Key::Escape);
    app.Input().PressKey(Key::Return);
    EXPECT_EQ(backs, 2);
}

TEST_F(WidgetTest, TheCaretMovesByCharactersAndEditsWhereItStands) {
    Text* shown = nullptr;
    TextInput& input = MakeInput("Code", {0, 0}, &shown);
    input.SetText("açb");
    input.Focus();
    struct Step {
        Key key;
        const char* typed;
        const char* text;
        const char* displayed;
    };
    const Step steps[] = {
        {Key::Left, "", "açb", "aç|b"},     {Key::Left, "", "açb", "a|çb"},
        {Key::Other, "x", "axçb", "ax|çb"}, {Key::Delete, "", "axb", "ax|b"},
        {Key::Home, "", "axb", "|axb"},     {Key::Backspace, "", "axb", "|axb"},
        {Key::End, "", "axb", "axb|"},      {Key::Backspace, "", "ax", "ax|"},
        {Key::Right, "", "ax", "ax|"},
    };
    for (const auto& step : steps) {
        if (*step.typed) {
            app.Input().TypeText(step.typed);
        } else {
            app.Input().PressKey(step.key);
        }
        app.Frame();
        EXPECT_EQ(input.GetText(), step.text) << step.displayed;
        EXPECT_EQ(shown->GetText(), step.displayed);
    }
}

// Left and Right move the caret one place on the screen: through Arabic, left is forward
// in the text; where Arabic meets Latin each place between two letters is reached once.
// The caret is counted in letters from the text's start; "lead" marks a caret that stands
// by the letter after it.
TEST_F(WidgetTest, TheCaretMovesInScreenOrderThroughArabicAndMixedText) {
    struct Case {
        const char* text;
        Key start;
        std::vector<Key> keys;
        std::vector<std::string> carets;
        const char* finallyShown;
    };
    const Key L = Key::Left;
    const Key R = Key::Right;
    const Case cases[] = {
        // On screen "مالس": Home stands at the right end.
        {"سلام", Key::Home, {L, L, L, L, L, R}, {"1", "2", "3", "4", "4", "3"}, "سلا|\u200Fم"},
        // "Sam" stands left of the Arabic: from the right end through the Arabic and the
        // space, then through "Sam" from its end to the place before its S.
        {"يا Sam",
         Key::Home,
         {L, L, L, L, L, L, L},
         {"1", "2", "3", "5", "4", "3 lead", "3 lead"},
         "يا \u200E|Sam"},
        // On screen "ab لس": End stands left of the Arabic word, after the space.
        {"ab سل",
         Key::End,
         {R, R, R, L, L, L, L, L, L},
         {"4", "3 lead", "3 lead", "4", "3", "2", "1", "0", "0"},
         "\u200E|ab سل"},
    };
    for (const Case& c : cases) {
        Text* shown = nullptr;
        TextInput& input = MakeInput("Arabic", {0, 0}, &shown);
        input.SetText(c.text);
        input.Focus();
        app.Input().PressKey(c.start);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            app.Input().PressKey(c.keys[i]);
            app.Frame();
            const std::string prefix = input.GetText().substr(0, input.Caret());
            std::size_t letters = 0;
            for (char ch : prefix) letters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
            const bool lead =
                shown->GetText() != ShowCaret(input.GetText(), {input.Caret(), false});
            EXPECT_EQ(std::to_string(letters) + (lead ? " lead" : ""), c.carets[i])
                << c.text << " key " << i;
        }
        EXPECT_EQ(shown->GetText(), c.finallyShown) << c.text;
        EXPECT_EQ(input.GetText(), c.text);
    }
}

TEST_F(WidgetTest, ATextInputKeepsToItsCharacterLimit) {
    TextInput& code = MakeInput("Code", {0, 0});
    code.SetCharacterLimit(3);
    code.Focus();
    app.Input().TypeText("ab");
    app.Input().TypeText("çd");
    EXPECT_EQ(code.GetText(), "abç");
    code.SetText("wxyz");
    EXPECT_EQ(code.GetText(), "wxy");
}

// The platform's paste types the clipboard in at the caret, without its line breaks and
// within the character limit; an unfocused input takes nothing.
TEST_F(WidgetTest, PasteTypesTheClipboardAtTheCaret) {
    struct Case {
        const char* clipboard;
        int limit;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"AB12CD", 0, "", "AB12CD"},
        {" ab12cd\n", 0, "", " ab12cd"},
        {"XYZW", 6, "code", "codeXY"},
        {"", 0, "keep", "keep"},
    };
    for (const Case& c : cases) {
        TextInput& input = MakeInput("Paste", {0, 0});
        input.SetCharacterLimit(c.limit);
        input.SetText(c.before);
        app.GetEngine().GetPlatform().SetClipboardText(c.clipboard);
        app.Input().PressKey(Key::Paste);
        EXPECT_EQ(input.GetText(), c.before) << "not focused: " << c.clipboard;
        input.Focus();
        app.Input().PressKey(Key::Paste);
        app.Frame();
        EXPECT_EQ(input.GetText(), c.after) << c.clipboard;
        input.EndEditing();
        input.GetNode().SetActive(false);
    }
}

TEST_F(WidgetTest, AToggleFlipsOnClickAndShowsItsCheckmark) {
    Node& node = Box("Toggle", *root, {0, 0}, {50, 50});
    auto& toggle = node.AddComponent<Toggle>();
    Node& check = Box("Check", node, {0, 0}, {30, 30});
    check.GetComponent<Image>()->SetRaycastTarget(false);
    toggle.SetCheckmark(check.GetComponent<Image>());
    std::vector<bool> values;
    toggle.OnValueChanged().Subscribe([&](bool on) { values.push_back(on); });
    EXPECT_FALSE(check.GetComponent<Image>()->Enabled());
    app.Input().Click(node);
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(check.GetComponent<Image>()->Enabled());
    toggle.SetIsOn(false, false);
    EXPECT_EQ(values, (std::vector<bool>{true}));
}

TEST_F(WidgetTest, AScrollListScrollsWithinItsContentAndClipsClicks) {
    Node& list = Box("List", *root, {0, 0}, {200, 100});
    list.AddComponent<RectMask>();
    auto& scroll = list.AddComponent<ScrollList>();
    Node& content = engine.CreateNode("Content", &list);
    content.Rect().SetAnchors({0, 1}, {1, 1});
    content.Rect().SetPivot({0.5f, 1});
    content.Rect().SetSizeDelta({0, 0});
    scroll.SetContent(&content);
    std::vector<int> clicks(5, 0);
    for (int i = 0; i < 5; ++i) {
        Node& row = engine.CreateNode("Row" + std::to_string(i), &content);
        row.Rect().SetAnchors({0, 1}, {1, 1});
        row.Rect().SetPivot({0.5f, 1});
        row.Rect().SetSizeDelta({0, 50});
        row.Rect().SetAnchoredPosition({0, -50.0f * static_cast<float>(i)});
        row.AddComponent<Image>();
        row.AddComponent<Button>().AddListener([&clicks, i] { ++clicks[i]; });
    }
    app.Frames(2);  // the list fits its content to the rows
    EXPECT_NEAR(content.Rect().Size().y, 250, 1e-3);
    EXPECT_NEAR(scroll.MaxScrollOffset(), 150, 1e-3);

    app.Input().ClickAt({100, 170});  // below the list: row 2 is hidden by the mask
    EXPECT_EQ(clicks[2], 0);
    app.Input().ClickAt({100, 60});
    EXPECT_EQ(clicks[0], 1);

    app.Input().Press({100, 140});  // drag up by 60 pixels: content moves up
    app.Input().MoveTo({100, 110});
    app.Input().MoveTo({100, 80});
    app.Input().Release({100, 80});
    EXPECT_NEAR(scroll.ScrollOffset(), 60, 1e-3);
    EXPECT_EQ(clicks[1] + clicks[2], 0);  // a drag is not a click

    app.Input().Scroll({100, 100}, {0, -10});
    EXPECT_NEAR(scroll.ScrollOffset(), 150, 1e-3);
    app.Input().ClickAt({100, 125});
    EXPECT_EQ(clicks[4], 1);
}

}  // namespace
}  // namespace velmora::engine
