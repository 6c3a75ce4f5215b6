/*
 * Builds the chat's button and panel out of plain nodes and hands the controller pointers to the
 * parts it updates later. The controller sits on a host node of its own, not on the canvas, and
 * the host stays inactive until everything is wired. Button presses come back through listeners
 * that hold the controller by reference, so the host must live as long as those buttons. Frames
 * inside the box are x, y, width, height from its lower left corner.
 */
#include "match/match_chat_scene.hpp"

#include <string>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/scroll_list.hpp"
#include "engine/ui/text_input.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/widgets.hpp"
#include "match/dialog_turn_clock.hpp"
#include "match/match_chat_controller.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"
#include "ui/window_dim.hpp"

namespace velmora::presentation {
namespace {

using engine::Color;
using engine::FontStyle;
using engine::Node;
using engine::RectF;
using engine::Shape;
using engine::TextAnchor;
namespace ui = layout;

// The chat rows are laid out in list units 1000 wide (their anchors need that width).
constexpr float kListUnits = 1000;
const Color kDim{0.02f, 0.03f, 0.07f, 0.7f};
const Color kChatColor = MatchPalette::CardBack;
const ui::TextStyle kSmallButton{24, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter};

// Gives a finished widget the frame its maker took no argument for. The position is the frame's
// centre, so the node's pivot must be its middle: {20, 290, 700, 100} becomes size 700 by 100 at
// (370, 340).
void Place(Node& node, RectF frame) {
    node.Rect().SetAnchors({0, 0}, {0, 0});
    node.Rect().SetSizeDelta(frame.Size());
    node.Rect().SetAnchoredPosition(frame.Center());
}

}  // namespace

void BuildMatchChat(Node& canvas) {
    engine::Engine& engine = canvas.GetEngine();
    Node& host = engine.CreateNode("MatchChat");
    // Inactive while its fields are still null, so that the controller does not start before the
    // last line activates the host.
    host.SetActive(false);
    auto& chat = host.AddComponent<MatchChatController>();

    // Above the surrender button: the lower right corner holds the voice controls.
    engine::Button& chatButton =
        ui::MakeButton(canvas, "ChatButton", {30, 215, 280, 90}, engine::Localized("chat.button"),
                       kChatColor, {30, FontStyle::Bold, {1, 1, 1, 1}});
    // Relies on the button's text being in a child named "Label"; renaming that child breaks this
    // line.
    chat.chatButtonLabel = chatButton.GetNode().FindChild("Label")->GetComponent<engine::Text>();
    chatButton.AddListener([&chat] { chat.TogglePanel(); });

    Node& panel = ui::Cover(canvas, "ChatPanel");
    AddWindowDim(panel, kDim);
    chat.panel = &panel;
    Node& box = ui::Child(panel, "ChatBox", {30, 220, 1020, 1480});
    ui::Fill(box, MatchPalette::Plate, Shape::Kind::RoundedRectangle, 40).SetRaycastTarget(false);
    ui::Label(ui::Child(box, "ChatTitle", {40, 1390, 600, 80}), engine::Localized("chat.title"),
              {44, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleLeft});
    engine::Text& clock =
        ui::Label(ui::Child(box, "ChatClock", {300, 1390, 480, 80}), "",
                  {28, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleRight});
    // Two lines beside the title: in one it would run over the title.
    clock.SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    host.AddComponent<DialogTurnClock>(panel, clock);
    ui::MakeButton(box, "ChatClose", {800, 1390, 200, 76}, engine::Localized("chat.close"),
                   {0.3f, 0.34f, 0.44f, 1}, kSmallButton)
        .AddListener([&chat] { chat.Close(); });

    engine::ScrollList& list = engine::widgets::MakeScrollList(
        box, "ChatList", MatchPalette::Darker(MatchPalette::Background, 0.1f));
    list.SetFitsContent(false);
    const RectF listFrame{20, 700, 980, 680};
    // 980 / 1000 = 0.98. The node is made 1000 wide and 680 / 0.98, about 694, high, and scaling
    // it by 0.98 brings it back to the 980 by 680 frame.
    const float scale = listFrame.width / kListUnits;
    Node& listNode = list.GetNode();
    listNode.Rect().SetAnchors({0, 0}, {0, 0});
    listNode.Rect().SetSizeDelta({kListUnits, listFrame.height / scale});
    listNode.Rect().SetAnchoredPosition(listFrame.Center());
    listNode.Rect().SetScale(scale);
    chat.listRoot = list.Content();
    chat.listRoot->Rect().SetSizeDelta({0, MatchChatController::MinListHeight});

    // The phrases are fixed, so this row object can be temporary; the emoji and sticker rows are
    // kept because their choices are refreshed later.
    ChatButtonRow(box, chat, "quick", 600, kChatColor).Show(QuickPhraseChoices());
    const Color itemColor = MatchPalette::Darker(kChatColor, 0.3f);
    chat.emojiRow.emplace(box, chat, "emoji", 505, itemColor);
    chat.stickerRow.emplace(box, chat, "sticker", 410, itemColor);
    // Comes after both rows are emplaced, since it fills them.
    chat.RefreshItemRows();

    engine::TextInput& input =
        engine::widgets::MakeTextInput(box, "ChatInput", engine::Localized("chat.message"), 34);
    Place(input.GetNode(), {20, 290, 700, 100});
    // 120 + 40 = 160 units, so the field itself lets text grow past TextLimit.
    input.SetCharacterLimit(static_cast<int>(MatchChatController::TextLimit) + 40);
    chat.inputField = &input;
    ui::MakeButton(box, "ChatSend", {740, 290, 260, 100}, engine::Localized("chat.send"),
                   MatchPalette::Accent, {34, FontStyle::Bold, {1, 1, 1, 1}})
        .AddListener([&chat] { chat.SendText(); });

    engine::Toggle& toggle = engine::widgets::MakeToggle(
        box, "TeamOnly", engine::Localized("chat.team_only"), false, 30);
    Place(toggle.GetNode(), {20, 195, 420, 70});
    chat.teamOnlyToggle = &toggle;
    // Hidden at first, as only teams_2v2 has a team to write to.
    toggle.GetNode().SetActive(false);
    chat.statusText =
        &ui::Label(ui::Child(box, "ChatStatus", {20, 60, 980, 110}), "",
                   {30, FontStyle::Bold, MatchPalette::MutedText, TextAnchor::MiddleCenter});
    chat.statusText->SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    // Matches the controller's initial closed state.
    panel.SetActive(false);
    host.SetActive(true);
}

}  // namespace velmora::presentation
