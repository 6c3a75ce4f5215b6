/*
 * Shows one item's picture large over the store in two passes. Show fills the panel from what the
 * row already holds and starts a task, and that task swaps in the full picture if the item's pack
 * is installed. `_itemId` ties the two together: it names the item on screen, and a task that
 * finds another id there drops its result. Closing the view or disabling it stops the task and
 * clears the id.
 */
#include "lobby/store_item_preview_view.hpp"

#include "content/content_pack_access.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "lobby/store_texts.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"
#include "ui/picture_slot.hpp"

namespace velmora::lobby {

using engine::FontStyle;
using engine::TextAnchor;
using presentation::MatchPalette;

namespace {

// The side of the square the item's own picture fills.
constexpr float kPictureSide = 600;

}  // namespace

void StoreItemPreviewView::Show(const networking::StoreItemSnapshot& item, bool owned,
                                bool equipped, std::shared_ptr<engine::Texture> preview) {
    _itemId = item.id;
    GetNode().SetActive(true);
    if (titleText) titleText->SetText(StoreItemTitle(item));
    if (stateText) {
        stateText->SetText(
            engine::LocalText([owned, equipped] { return StoreItemState(owned, equipped); }));
    }
    if (pictureImage) {
        // Hides what the last item left here before the new preview is handed over; that preview
        // is null when the row's own picture has not loaded yet.
        pictureImage->GetNode().SetActive(false);
        // The small preview at half the size, where its few pixels still read as a picture.
        pictureImage->GetNode().Rect().SetSizeDelta({kPictureSide / 2, kPictureSide / 2});
        ui::ShowPicture(*pictureImage, std::move(preview));
    }
    // The last item's load is stopped before the new one starts; in the other order this call
    // would stop the new load too.
    StopAllTasks();
    StartTask(ShowFullPictureAsync(item));
}

void StoreItemPreviewView::Close() {
    StopAllTasks();
    _itemId.clear();
    GetNode().SetActive(false);
}

// The item is taken by value, because the task runs on after Show has returned and its reference
// argument may be gone.
engine::Task<> StoreItemPreviewView::ShowFullPictureAsync(networking::StoreItemSnapshot item) {
    content::ContentPackAccess* packs = content::ContentPackAccess::Current();
    if (!packs || !item.remote || item.contentLabel.empty() || item.assetKey.empty()) co_return;
    const content::ContentPackState state = co_await packs->GetStateAsync(item.contentLabel);
    if (!state.installed) co_return;
    auto picture = co_await packs->LoadAssetAsync(item.assetKey);
    // Another item may have been opened during the two waits. The picture grows from 300 to 600
    // only past this test, so a failed load leaves the small preview as it was.
    if (!pictureImage || _itemId != item.id || !picture) co_return;
    pictureImage->GetNode().Rect().SetSizeDelta({kPictureSide, kPictureSide});
    ui::ShowPicture(*pictureImage, std::move(picture));
}

void StoreItemPreviewView::OnDisable() {
    // The store closed under it: it opens again only from a row.
    StopAllTasks();
    _itemId.clear();
    GetNode().SetActive(false);
}

StoreItemPreviewView& BuildStoreItemPreview(engine::Node& panel) {
    engine::Node& root = layout::Cover(panel, "StorePreview");
    // The dimmed ground takes the taps meant for the rows below.
    layout::Fill(root, {0, 0, 0, 0.7f});
    engine::Node& box = layout::Child(root, "StorePreviewBox", {90, 420, 780, 900});
    layout::Fill(box, MatchPalette::Background, engine::Shape::Kind::RoundedRectangle, 30);
    // Centred across the box: half of 780 is 390, less 300 gives a left edge of 90, and the same
    // 90 stays free on the right.
    engine::Image& picture = ui::MakePictureSlot(layout::Child(
        box, "StorePreviewPicture", {390 - kPictureSide / 2, 250, kPictureSide, kPictureSide}));
    engine::Text& title =
        layout::Label(layout::Child(box, "StorePreviewTitle", {40, 180, 700, 60}), "",
                      {40, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    engine::Text& state =
        layout::Label(layout::Child(box, "StorePreviewState", {40, 130, 700, 44}), "",
                      {28, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleCenter});
    engine::Button& close = layout::MakeButton(
        box, "StorePreviewClose", {240, 24, 300, 96}, engine::Localized("store.preview.close"),
        MatchPalette::Accent, {30, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    StoreItemPreviewView& view = root.AddComponent<StoreItemPreviewView>();
    view.pictureImage = &picture;
    view.titleText = &title;
    view.stateText = &state;
    // The capture refers to the component itself, not to the local name, so it outlasts this
    // function.
    close.AddListener([&view] { view.Close(); });
    root.SetActive(false);
    return view;
}

}  // namespace velmora::lobby
