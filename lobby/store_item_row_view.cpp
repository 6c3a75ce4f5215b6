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
        subscribed_ = actionButton;
        subscription_ = actionButton->AddListener([this] { OnAction(); });
    }
    if (pictureButton) {
        pictureSubscribed_ = pictureButton;
        pictureSubscription_ = pictureButton->AddListener([this] { OnPicture(); });
    }
}

void StoreItemRowView::OnDestroy() {
    if (subscribed_) subscribed_->RemoveListener(subscription_);
    if (pictureSubscribed_) pictureSubscribed_->RemoveListener(pictureSubscription_);
    subscribed_ = nullptr;
    pictureSubscribed_ = nullptr;
}

void StoreItemRowView::Bind(StorePanelController* controller,
                            const protocol::StoreItemSnapshot* item, bool owned, bool equipped) {
    controller_ = controller;
    if (!item) {
        item_.reset();
        GetNode().SetActive(false);
        return;
    }
    const bool sameItem = item_ && item_->id == item->id && item_->assetKey == item->assetKey;
    item_ = *item;
    owned_ = owned;
    equipped_ = equipped;
    GetNode().SetActive(true);
    if (!sameItem) {
        picture_.reset();
        if (pictureImage) pictureImage->GetNode().SetActive(false);
        if (!item->assetKey.empty()) StartTask(ShowPictureAsync(item->id, item->assetKey));
    }
    if (titleText) titleText->SetText(StoreItemTitle(*item));
    if (detailsText) {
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

void StoreItemRowView::ShowPriceQuestion() {
    if (!item_) return;
    ShowAction(engine::LocalText([shown = *item_] {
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
    if (controller_ && item_) controller_->ActOnItem(*item_);
}

void StoreItemRowView::OnPicture() {
    if (preview && item_) preview->Show(*item_, owned_, equipped_, picture_);
}

engine::Task<> StoreItemRowView::ShowPictureAsync(std::string itemId, std::string assetKey) {
    auto picture = co_await content::LoadPackPictureAsync(std::string(protocol::kStorePreviewLabel),
                                                          protocol::StorePreviewAddress(assetKey));
    // The row may show another item by now.
    if (!picture || !item_ || item_->id != itemId) co_return;
    picture_ = picture;
    if (pictureImage) ui::ShowPicture(*pictureImage, std::move(picture));
}

std::unique_ptr<engine::Component> StoreItemRowView::Clone() const {
    auto copy = std::make_unique<StoreItemRowView>();
    copy->Configure(titleText, detailsText, stateText, actionButton, actionLabel);
    copy->ConfigurePicture(pictureButton, pictureImage, preview);
    return copy;
}

void StoreItemRowView::RemapReferences(const engine::CloneMap& map) {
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
