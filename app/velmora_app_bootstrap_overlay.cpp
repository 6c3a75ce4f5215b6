/*
 * Builds the opaque panel that stops a start: a canvas with a high sort order, a background that
 * takes the touches, a title, a message and sometimes an update button. ShowBlockingOverlay works
 * on the current engine, so its caller must have one bound. The node names matter beyond this
 * code, because the recovery buttons look up the overlay and its "Background" by name.
 */
#include <string>

#include "app/velmora_app_bootstrap.hpp"
#include "engine/platform/platform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/text_rules.hpp"

namespace velmora::bootstrap {

namespace {

// The font that every text of the overlay names.
constexpr const char* kFont = "LegacyRuntime.ttf";

// The overlay's own texts come from the string tables; a message from the server (a
// maintenance notice) is shown as it came.
engine::LocalText Shown(const std::string& text) {
    using B = VelmoraAppBootstrap;
    const std::pair<const char*, const char*> own[] = {
        {B::MaintenanceTitle, "startup.maintenance"},
        {B::DefaultMaintenanceMessage, "startup.maintenance_message"},
        {B::UpdateTitle, "startup.update_required"},
        {B::UpdateMessage, "startup.update_message"},
        {B::ConnectionErrorTitle, "startup.connection_error"},
        {B::ConnectionErrorMessage, "startup.connection_error_message"},
    };
    // The comparison is by content, so "MAINTENANCE" becomes the text of startup.maintenance,
    // while a notice such as "Back at noon" matches no row and stays verbatim.
    for (const auto& [english, key] : own) {
        if (text == english) return engine::Localized(key);
    }
    return engine::Verbatim(text);
}

}  // namespace

void VelmoraAppBootstrap::ShowBlockingOverlay(const std::string& title, const std::string& message,
                                              bool updateRequired, const std::string& updateUrl) {
    engine::Engine& engine = engine::Engine::Current();
    engine::Node& root =
        engine::widgets::MakeCanvas(engine, OverlayName, OverlaySortOrder).GetNode();

    // A raycast target over the whole canvas: the overlay takes every touch.
    engine::Node& background = engine.CreateNode("Background", &root);
    background.Rect().Stretch();
    background.AddComponent<engine::Image>().SetColor({0.018f, 0.022f, 0.045f, 1});

    CreateText(background, "Title", Shown(title), 48, engine::FontStyle::Bold);
    SetRect(background.Find("Title")->Rect(), {0.5f, 0.63f}, {900, 100});
    engine::Text& messageText =
        CreateText(background, "Message", Shown(message), 27, engine::FontStyle::Normal);
    // Anchors are fractions of the background. On a canvas 1920 units high the title and message
    // centres lie 268.8 units apart, and their half heights add up to 170, so the boxes do not
    // touch.
    SetRect(messageText.GetNode().Rect(), {0.5f, 0.49f}, {860, 240});
    messageText.SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    // A server's message can be of any length: it wraps at the box's width and runs on past its
    // height instead of being cut.
    messageText.SetVerticalOverflow(engine::VerticalOverflow::Overflow);

    // The button needs both the flag and a link to open; without either, the overlay ends with its
    // message.
    if (!updateRequired || networking::IsBlank(updateUrl)) return;
    engine::Button& button =
        engine::widgets::MakeButton(background, "UpdateButton", engine::Localized("startup.update"),
                                    {0.75f, 0.55f, 0.14f, 1}, 30, {0.08f, 0.06f, 0.04f, 1});
    SetRect(button.GetNode().Rect(), {0.5f, 0.32f}, {520, 100});
    button.GetNode().Find("Label")->GetComponent<engine::Text>()->SetFont(kFont);
    // The link is captured by value, because the parameter is only a reference and the press comes
    // long after this call.
    button.AddListener([&engine, updateUrl] { engine.GetPlatform().OpenUrl(updateUrl); });
}

engine::Text& VelmoraAppBootstrap::CreateText(engine::Node& parent, const std::string& name,
                                              engine::LocalText value, int size,
                                              engine::FontStyle style) {
    engine::Node& node = parent.GetEngine().CreateNode(name, &parent);
    auto& text = node.AddComponent<engine::Text>();
    text.SetFont(kFont);
    text.SetText(std::move(value));
    text.SetFontSize(size);
    text.SetStyle(style);
    text.SetColor({1, 1, 1, 1});
    text.SetAlignment(engine::TextAnchor::MiddleCenter);
    // Leaves the touches to the background behind the text.
    text.SetRaycastTarget(false);
    return text;
}

void VelmoraAppBootstrap::SetRect(engine::RectTransform& rect, engine::Vec2 anchor,
                                  engine::Vec2 size) {
    // With both anchors on one point the size delta is the full size, not a difference from the
    // parent's. The zero position centres the rectangle there; a caller that wants an offset sets
    // it afterwards.
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition({0, 0});
}

}  // namespace velmora::bootstrap
