#include "lobby/store_item_row_view.hpp"

#include "engine/scene/clone_map.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "lobby/store_panel_controller.hpp"
#include "lobby/store_texts.hpp"

namespace velmora::lobby {

void StoreItemRowView::Configure(engine::Text* title, engine::Text* details, engine::Text* state,
                                 engine::Button* action, engine::Text* actionText) {
    titleText = title;
    detailsText = details;
    stateText = state;
    actionButton = action;
    actionLabel = actionText;
}

void StoreItemRowView::Start() {
    if (!actionButton) return;
    _subscribed = actionButton;
    _subscription = actionButton->AddListener([this] { OnAction(); });
}

void StoreItemRowView::OnDestroy() {
    if (_subscribed) _subscribed->RemoveListener(_subscription);
    _subscribed = nullptr;
}

void StoreItemRowView::Bind(StorePanelController* controller,
                            const networking::StoreItemSnapshot* item, bool owned, bool equipped) {
    _controller = controller;
    if (!item) {
        _item.reset();
        GetNode().SetActive(false);
        return;
    }
    _item = *item;
    GetNode().SetActive(true);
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

void StoreItemRowView::ShowAction(engine::LocalText label, bool enabled) {
    if (!actionButton) return;
    actionButton->SetInteractable(enabled);
    if (actionLabel) actionLabel->SetText(std::move(label));
}

void StoreItemRowView::OnAction() {
    if (_controller && _item) _controller->ActOnItem(*_item);
}

std::unique_ptr<engine::Component> StoreItemRowView::Clone() const {
    auto copy = std::make_unique<StoreItemRowView>();
    copy->Configure(titleText, detailsText, stateText, actionButton, actionLabel);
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
}

}  // namespace velmora::lobby
