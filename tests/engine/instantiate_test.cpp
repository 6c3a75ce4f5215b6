/*
 * Tests Engine::Instantiate on the way list rows are made: an inactive template is copied, and the
 * copy is renamed, activated and moved. References inside the copied subtree must point into the
 * copy, while those leading outside stay unchanged.
 */
#include <gtest/gtest.h>

#include "engine/log_capture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/engine/ui_fixture.hpp"

namespace velmora::engine {
namespace {

// Has no support for copying, so Instantiate must leave it out and log a warning.
class NotCopyable : public Component {};

class InstantiateTest : public ::testing::Test, public testing::UiFixture {};

TEST_F(InstantiateTest, ACopiedRowTemplateIsIndependentOfItsTemplate) {
    Node& content = engine.CreateNode("Content", root);
    content.Rect().Stretch();
    Button& button =
        widgets::MakeButton(content, "StoreItem_Template", "BUY", {0.5f, 0.4f, 0.1f, 1});
    Node& row = button.GetNode();
    row.Rect().SetAnchors({0, 1}, {1, 1});
    row.Rect().SetPivot({0.5f, 1});
    row.Rect().SetSizeDelta({0, 60});
    row.AddComponent<NotCopyable>();
    int templateClicks = 0;
    button.AddListener([&] { ++templateClicks; });
    row.SetActive(false);

    // Created before the copy is made, so that the warning is captured.
    LogCapture log;
    Node& copy = engine.Instantiate(row, &content);
    copy.SetName("StoreItem_1");
    // The template was switched off before copying, so the copy has to be switched on to take
    // clicks.
    copy.SetActive(true);
    copy.Rect().SetAnchoredPosition({0, -70});
    EXPECT_TRUE(log.Contains(spdlog::level::warn, "cannot be copied"));
    EXPECT_EQ(copy.GetComponent<NotCopyable>(), nullptr);
    EXPECT_FALSE(row.ActiveSelf());
    EXPECT_EQ(copy.Rect().SizeDelta(), (Vec2{0, 60}));

    auto* label = copy.FindChild("Label")->GetComponent<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "BUY");
    label->SetText("SOLD");
    EXPECT_EQ(row.FindChild("Label")->GetComponent<Text>()->GetText(), "BUY");

    auto* copiedButton = copy.GetComponent<Button>();
    // The button's graphic was remapped to the copy's own Image; otherwise the copy would tint its
    // template.
    EXPECT_EQ(copiedButton->TargetGraphic(), copy.GetComponent<Image>());
    int copyClicks = 0;
    copiedButton->AddListener([&] { ++copyClicks; });
    app.Input().Click(copy);
    EXPECT_EQ(copyClicks, 1);
    // Listeners are not copied, so a click on the copy never reaches the template's counter.
    EXPECT_EQ(templateClicks, 0);
}

TEST_F(InstantiateTest, ReferencesOutsideTheCopiedSubtreeStayAsTheyWere) {
    Image& shared = widgets::MakeImage(*root, "SharedCheck");
    Toggle& toggle = widgets::MakeToggle(*root, "Toggle", "Music", false);
    toggle.SetCheckmark(&shared);
    Node& copy = engine.Instantiate(toggle.GetNode(), root);
    // Toggles the copy from off to on, which must show the checkmark it shares.
    app.Input().Click(copy);
    EXPECT_TRUE(copy.GetComponent<Toggle>()->IsOn());
    EXPECT_TRUE(shared.Enabled());  // the copy drives the same outside checkmark
}

}  // namespace
}  // namespace velmora::engine
