/*
 * Builds the store's nodes under the given panel and wires them to a controller that lives outside
 * it. The larger preview is made before the row template, which needs a pointer to it, and rows
 * copied from the template then open that same preview. The controller receives the finished parts
 * through Configure and the row spacing right after, before it can draw its first rows.
 */
#include "lobby/store_panel_scene.hpp"

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/scroll_list.hpp"
#include "engine/ui/widgets.hpp"
#include "lobby/store_item_preview_view.hpp"
#include "lobby/store_panel_controller.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"
#include "ui/picture_slot.hpp"

namespace velmora::lobby {

using engine::FontStyle;
using engine::Node;
using engine::Shape;
using engine::TextAnchor;
using presentation::MatchPalette;
namespace ui = layout;

namespace {

// The width serves both the rows and the list, and height plus gap is the controller's pitch: 120
// + 14 = 134. The parts inside a row have fixed positions and do not follow a change made here.
constexpr float kRowWidth = 860;
constexpr float kRowHeight = 120;
constexpr float kRowGap = 14;

// The row every item row is copied from; it stays hidden itself.
StoreItemRowView& BuildRowTemplate(Node& panel, StoreItemPreviewView& preview) {
    Node& row = ui::Child(panel, "StoreItemTemplate", {0, 0, kRowWidth, kRowHeight});
    // Anchor and pivot both lie at the top left, so the controller's offsets of 0, -134, -268
    // count down from the top of the list's content.
    row.Rect().SetAnchors({0, 1}, {0, 1});
    row.Rect().SetPivot({0, 1});
    // The ground is left out of hit tests, so touches on it can reach what lies behind.
    ui::Fill(row, MatchPalette::Background, Shape::Kind::RoundedRectangle, 26)
        .SetRaycastTarget(false);
    engine::Button& picture =
        ui::MakeButton(row, "Picture", {12, 10, 100, 100}, "", MatchPalette::Plate,
                       {20, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    engine::Image& pictureImage =
        velmora::ui::MakePictureSlot(ui::Child(picture.GetNode(), "Preview", {6, 6, 88, 88}));
    // The columns share the 860 across: picture 12 to 112, title and details 126 to 456, state 456
    // to 596, action 604 to 846. Widening one takes room from its neighbour.
    engine::Text& title =
        ui::Label(ui::Child(row, "Title", {126, 62, 330, 46}), "",
                  {32, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleLeft});
    engine::Text& details =
        ui::Label(ui::Child(row, "Details", {126, 16, 330, 40}), "",
                  {22, FontStyle::Normal, MatchPalette::MutedText, TextAnchor::MiddleLeft});
    engine::Text& state =
        ui::Label(ui::Child(row, "State", {456, 30, 140, 60}), "",
                  {22, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleCenter});
    engine::Button& action =
        ui::MakeButton(row, "Action", {604, 15, 242, 90}, "", MatchPalette::Accent,
                       {20, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    // Relies on MakeButton giving the button a child named "Label".
    engine::Text* actionText = action.GetNode().Find("Label")->GetComponent<engine::Text>();
    StoreItemRowView& view = row.AddComponent<StoreItemRowView>();
    view.Configure(&title, &details, &state, &action, actionText);
    view.ConfigurePicture(&picture, &pictureImage, &preview);
    row.SetActive(false);
    return view;
}

}  // namespace

StorePanelController& BuildStorePanel(Node& panel, LobbyController& lobby) {
    engine::Text& wallet =
        ui::Label(ui::Child(panel, "StoreWallet", {50, 1220, 860, 60}), "",
                  {32, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleCenter});
    engine::ScrollList& list = engine::widgets::MakeScrollList(panel, "StoreItems");
    list.GetNode().Rect().SetAnchors({0, 0}, {0, 0});
    list.GetNode().Rect().SetSizeDelta({kRowWidth, 940});
    // The position is that of the list's middle, hence the added halves: 50 + 430 = 480 and 270 +
    // 470 = 740. The list so spans 270 to 1210, between the status line ending at 260 and the
    // wallet starting at 1220.
    list.GetNode().Rect().SetAnchoredPosition({50 + kRowWidth / 2, 270 + 940 / 2.0f});
    engine::Text& status =
        ui::Label(ui::Child(panel, "StoreStatus", {50, 196, 860, 64}), "",
                  {28, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    // A refusal from the server can be long ("…: Not enough gems …"): two lines, never cut.
    status.SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    StoreItemPreviewView& preview = BuildStoreItemPreview(panel);
    StoreItemRowView& rowTemplate = BuildRowTemplate(panel, preview);

    // On a node of its own, so that its actions run on while the panel is hidden.
    StorePanelController& store =
        panel.GetEngine().CreateNode("StorePanelController").AddComponent<StorePanelController>();
    store.Configure(&panel, list.Content(), &rowTemplate.GetNode(), &wallet, &status, &lobby);
    store.rowPitch = kRowHeight + kRowGap;
    return store;
}

}  // namespace velmora::lobby
