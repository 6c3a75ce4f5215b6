/*
 * Keeps one store row in step with the item bound to it and passes its taps on. Bind copies the
 * item and its flags, fills the labels and loads a picture only when the item has changed;
 * ShowDownload and ShowPriceQuestion then change just the action button, until the next Bind. A
 * press goes to the controller's ActOnItem, a tap on the picture to the preview's Show.
 */
#include "lobby/store_item_row_view.hpp"

#include "content/pack_picture.hpp"
#include "engine/scene/clone_map.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "lobby/store_item_preview_view.hpp"
#include "lobby/store_panel_controller.hpp"
#include "lobby/store_texts.hpp"
#include "protocol/store_preview.hpp"
#include "ui/picture_slot.hpp"

namespace velmora::lobby {

void StoreItemRowView::Configure(engine::Text* title, engine::Text* details, engine::Text* state,
                                 engine::Button* action, engine::Text* actionText) {
    titleText = title;
    detailsText = details;
    stateText = state;
    actionButton = action;
    actionLabel = actionText;
}

void StoreItemRowView::ConfigurePicture(engine::Button* button, engine::Image* image,
                                        StoreItemPreviewView* largerPreview) {
    pictureButton = button;
    pictureImage = image;
    preview = largerPreview;
}

void StoreItemRowView::Start() {
    if (actionButton) {
        // The button is remembered apart from the public field, so OnDestroy takes the listener
        // off the button that got it even if the field has changed since.
        _subscribed = actionButton;
        _subscription = actionButton->AddListener([this] { OnAction(); });
    }
    if (pictureButton) {
        _pictureSubscribed = pictureButton;
        _pictureSubscription = pictureButton->AddListener([this] { OnPicture(); });
    }
}

void StoreItemRowView::OnDestroy() {
    if (_subscribed) _subscribed->RemoveListener(_subscription);
    if (_pictureSubscribed) _pictureSubscribed->RemoveListener(_pictureSubscription);
    _subscribed = nullptr;
    _pictureSubscribed = nullptr;
}

// A null item hides the row and forgets the old one, so presses do nothing and the next item bound
// counts as new and loads its picture again.
void StoreItemRowView::Bind(StorePanelController* controller,
                            const networking::StoreItemSnapshot* item, bool owned, bool equipped) {
    _controller = controller;
    if (!item) {
        _item.reset();
        GetNode().SetActive(false);
        return;
    }
    // Compared before `_item` is overwritten below. A refresh that changes only the price, say,
    // keeps the picture and starts no second load.
    const bool sameItem = _item && _item->id == item->id && _item->assetKey == item->assetKey;
    _item = *item;
    _owned = owned;
    _equipped = equipped;
    GetNode().SetActive(true);
    if (!sameItem) {
        _picture.reset();
        if (pictureImage) pictureImage->GetNode().SetActive(false);
        // A load for an earlier item is not stopped here; ShowPictureAsync compares the ids when
        // it ends.
        if (!item->assetKey.empty()) StartTask(ShowPictureAsync(item->id, item->assetKey));
    }
    if (titleText) titleText->SetText(StoreItemTitle(*item));
    if (detailsText) {
        // The text captures a copy, since `item` points into the caller's data, which can be
        // replaced while the label still holds the text.
        detailsText->SetText(
            engine::LocalText([shown = *item] { return StoreItemDetails(shown); }));
    }
    if (stateText) {
        stateText->SetText(
            engine::LocalText([owned, equipped] { return StoreItemState(owned, equipped); }));
    }
    ShowAction(engine::LocalText([shown = *item, owned, equipped] {
                   return StoreActionFor(shown, owned, equipped).label;
               }),
               StoreActionFor(*item, owned, equipped).enabled);
}

void StoreItemRowView::ShowDownload(float fraction) {
    ShowAction(engine::LocalText([fraction] { return StoreDownloadAction(fraction).label; }),
               StoreDownloadAction(fraction).enabled);
}

// Neither owned nor equipped is passed on, so StoreActionFor yields the price label, which the
// question then wraps. The button stays enabled because the next press pays.
void StoreItemRowView::ShowPriceQuestion() {
    if (!_item) return;
    ShowAction(engine::LocalText([shown = *_item] {
                   return engine::Tr("store.confirm_price",
                                     StoreActionFor(shown, false, false).label);
               }),
               true);
}

void StoreItemRowView::ShowAction(engine::LocalText label, bool enabled) {
    if (!actionButton) return;
    actionButton->SetInteractable(enabled);
    if (actionLabel) actionLabel->SetText(std::move(label));
}

void StoreItemRowView::OnAction() {
    if (_controller && _item) _controller->ActOnItem(*_item);
}

void StoreItemRowView::OnPicture() {
    if (preview && _item) preview->Show(*_item, _owned, _equipped, _picture);
}

engine::Task<> StoreItemRowView::ShowPictureAsync(std::string itemId, std::string assetKey) {
    auto picture = co_await content::LoadPackPictureAsync(
        std::string(networking::kStorePreviewLabel), networking::StorePreviewAddress(assetKey));
    // The row may show another item by now.
    if (!picture || !_item || _item->id != itemId) co_return;
    // The row keeps its own share of the texture, for OnPicture to hand to the larger preview, so
    // this copy comes before the move.
    _picture = picture;
    if (pictureImage) ui::ShowPicture(*pictureImage, std::move(picture));
}

// The copy still points at the original's labels and buttons until RemapReferences runs. The item,
// picture and subscriptions are not carried over: a copy starts unbound and subscribes in its own
// Start.
std::unique_ptr<engine::Component> StoreItemRowView::Clone() const {
    auto copy = std::make_unique<StoreItemRowView>();
    copy->Configure(titleText, detailsText, stateText, actionButton, actionLabel);
    copy->ConfigurePicture(pictureButton, pictureImage, preview);
    return copy;
}

// `preview` is not remapped, as the copies share the one larger view, which lies outside the row.
void StoreItemRowView::RemapReferences(const engine::CloneMap& map) {
    // The map works on Component pointers, so the cast brings the result back to the field's own
    // type, or to null if it is of another type.
    const auto remap = [&map](auto*& reference) {
        if (!reference) return;
        reference = dynamic_cast<std::remove_reference_t<decltype(*reference)>*>(
            map.Map(static_cast<engine::Component*>(reference)));
    };
    remap(titleText);
    remap(detailsText);
    remap(stateText);
    remap(actionButton);
    remap(actionLabel);
    remap(pictureButton);
    remap(pictureImage);
}

}  // namespace velmora::lobby
