/*
 * Connects a row's widgets to whatever claims its panel binds. Start adds one listener per button,
 * which calls Press with the button's index, and Press runs the claim that SetButton last stored
 * there. Rebinding a row therefore swaps the stored claim and leaves the listeners alone. Rows are
 * cloned from a template: Clone copies the widget pointers and RemapReferences then turns them to
 * the copy's own parts.
 */
#include "lobby/claim_row_view.hpp"

#include "engine/scene/clone_map.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "ui/picture_slot.hpp"

namespace velmora::lobby {

void ClaimRowView::Configure(engine::Text* title, engine::Text* progress, engine::Text* reward,
                             std::array<engine::Button*, 2> claim,
                             std::array<engine::Text*, 2> labels) {
    titleText = title;
    progressText = progress;
    rewardText = reward;
    buttons = claim;
    buttonLabels = labels;
}

void ClaimRowView::Start() {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        // Remembers the button that was subscribed to, so OnDestroy removes the listener from that
        // one even if `buttons` has been changed since.
        subscribed_[i] = buttons[i];
        subscriptions_[i] = buttons[i]->AddListener([this, i] { Press(i); });
    }
}

// The listeners capture `this`, so they must be removed before the row goes. Clearing each entry
// makes a repeated call harmless.
void ClaimRowView::OnDestroy() {
    for (std::size_t i = 0; i < subscribed_.size(); ++i) {
        if (subscribed_[i]) subscribed_[i]->RemoveListener(subscriptions_[i]);
        subscribed_[i] = nullptr;
    }
}

void ClaimRowView::Show(engine::LocalText title, engine::LocalText progress,
                        engine::LocalText reward) {
    GetNode().SetActive(true);
    if (titleText) titleText->SetText(std::move(title));
    if (progressText) progressText->SetText(std::move(progress));
    if (rewardText) rewardText->SetText(std::move(reward));
}

// Dropping the claims makes a later Press do nothing, and the empty item ids hide the pictures of
// slots that had an item.
void ClaimRowView::Hide() {
    claims_ = {};
    SetRewardItems({});
    GetNode().SetActive(false);
}

void ClaimRowView::SetRewardItems(std::array<std::string, 2> itemIds) {
    for (std::size_t i = 0; i < rewardItems_.size(); ++i) {
        // Compares with the old ids before they are overwritten. Going from {"a", ""} to {"b", ""}
        // hides slot 0 and leaves slot 1 alone; binding the same ids again keeps the pictures on
        // show.
        if (rewardPictures[i] && itemIds[i] != rewardItems_[i]) {
            rewardPictures[i]->GetNode().SetActive(false);
        }
    }
    rewardItems_ = std::move(itemIds);
}

bool ClaimRowView::ShowsRewardPicture(std::size_t index) const {
    return rewardPictures[index] && rewardPictures[index]->GetNode().ActiveSelf();
}

void ClaimRowView::ShowRewardPicture(std::size_t index, std::shared_ptr<engine::Texture> picture) {
    if (rewardPictures[index]) ui::ShowPicture(*rewardPictures[index], std::move(picture));
}

void ClaimRowView::SetButton(std::size_t index, const char* labelKey, bool enabled,
                             std::function<void()> claim) {
    // Stored before the button check, so Press(index) works for a slot that has no button widget.
    claims_[index] = std::move(claim);
    if (!buttons[index]) return;
    buttons[index]->SetInteractable(enabled);
    if (labelKey && buttonLabels[index]) buttonLabels[index]->SetText(engine::Localized(labelKey));
}

void ClaimRowView::Press(std::size_t index) {
    if (claims_[index]) claims_[index]();
}

// Claims, reward items and subscriptions are left out: the copy starts without them and subscribes
// in its own Start.
std::unique_ptr<engine::Component> ClaimRowView::Clone() const {
    auto copy = std::make_unique<ClaimRowView>();
    copy->Configure(titleText, progressText, rewardText, buttons, buttonLabels);
    copy->rewardPictures = rewardPictures;
    return copy;
}

void ClaimRowView::RemapReferences(const engine::CloneMap& map) {
    // The map works on components, so each pointer is passed as its base and cast back to its own
    // widget type. A null reference stays null, and a result of another type becomes null.
    const auto remap = [&map](auto*& reference) {
        if (!reference) return;
        reference = dynamic_cast<std::remove_reference_t<decltype(*reference)>*>(
            map.Map(static_cast<engine::Component*>(reference)));
    };
    remap(titleText);
    remap(progressText);
    remap(rewardText);
    for (auto*& button : buttons) remap(button);
    for (auto*& label : buttonLabels) remap(label);
    for (auto*& picture : rewardPictures) remap(picture);
}

}  // namespace velmora::lobby
