/*
 * Shows one event's text with either its picture or a placeholder in the picture's place. Bind
 * stores the pack label and address and puts the row into its loading state; the events panel then
 * finds rows by Label and moves them on with ShowDownload, ShowArt or ShowFailed. RETRY goes back
 * to the controller given to Bind. Clones share the template's pointers until RemapReferences has
 * run.
 */
#include "lobby/event_row_view.hpp"

#include "engine/render/texture.hpp"
#include "engine/scene/clone_map.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "lobby/events_panel_controller.hpp"
#include "lobby/progress_texts.hpp"

namespace velmora::lobby {

void EventRowView::Configure(engine::Image* art, engine::Node* artPlaceholder,
                             engine::Text* artText, engine::Button* retry, engine::Text* text) {
    artImage = art;
    placeholder = artPlaceholder;
    placeholderText = artText;
    retryButton = retry;
    eventText = text;
}

// The subscribed button is kept apart from retryButton, so OnDestroy removes the listener from the
// button that got it.
void EventRowView::Start() {
    if (!retryButton) return;
    _subscribed = retryButton;
    _subscription = retryButton->AddListener([this] { OnRetry(); });
}

void EventRowView::OnDestroy() {
    if (_subscribed) _subscribed->RemoveListener(_subscription);
    _subscribed = nullptr;
}

void EventRowView::Bind(EventsPanelController* controller, const networking::EventSnapshot& event,
                        bool upcoming, std::string label, std::string address) {
    _controller = controller;
    _label = std::move(label);
    _address = std::move(address);
    GetNode().SetActive(true);
    if (eventText) {
        // The event is captured by value, so the text doesn't depend on the answer that Bind was
        // called with.
        eventText->SetText(engine::LocalText(
            [event, upcoming] { return upcoming ? UpcomingEventText(event) : EventText(event); }));
    }
    // A row is reused for other events, so the old picture is dropped first and can't appear
    // beside the new text.
    if (artImage) {
        artImage->SetSprite({});
        artImage->GetNode().SetActive(false);
    }
    // A picture needs both parts: with a label but an empty address, the row shows its text alone
    // and no placeholder.
    if (_label.empty() || _address.empty()) {
        if (placeholder) placeholder->SetActive(false);
        return;
    }
    ShowLoading();
}

// With an empty label the row no longer matches a pack in the controller's searches, and OnRetry
// ignores presses.
void EventRowView::Hide() {
    _label.clear();
    _address.clear();
    GetNode().SetActive(false);
}

void EventRowView::ShowLoading() {
    ShowPlaceholder(engine::Localized(EventsPanelController::ArtLoadingKey), false);
}

void EventRowView::ShowDownload(float fraction) {
    ShowPlaceholder(engine::LocalText([fraction] { return EventArtDownloadText(fraction); }),
                    false);
}

void EventRowView::ShowFailed() {
    ShowPlaceholder(engine::Localized(EventsPanelController::ArtFailedKey), true);
}

// Without an image widget the placeholder stays as it is, since there is nothing to put in its
// place.
void EventRowView::ShowArt(std::shared_ptr<engine::Texture> picture) {
    if (!artImage) return;
    artImage->SetSprite(engine::Sprite::Whole(std::move(picture)));
    artImage->GetNode().SetActive(true);
    if (placeholder) placeholder->SetActive(false);
}

// Common to the three waiting states. The retry button is set on each call, so going from failed
// back to loading hides it again.
void EventRowView::ShowPlaceholder(engine::LocalText text, bool retry) {
    if (artImage) artImage->GetNode().SetActive(false);
    if (placeholder) placeholder->SetActive(true);
    if (placeholderText) placeholderText->SetText(std::move(text));
    if (retryButton) retryButton->GetNode().SetActive(retry);
}

void EventRowView::OnRetry() {
    if (_controller && !_label.empty()) _controller->RetryArt(_label);
}

// The controller, label and address are not copied; a clone has no event until Bind is called on
// it.
std::unique_ptr<engine::Component> EventRowView::Clone() const {
    auto copy = std::make_unique<EventRowView>();
    copy->Configure(artImage, placeholder, placeholderText, retryButton, eventText);
    return copy;
}

void EventRowView::RemapReferences(const engine::CloneMap& map) {
    const auto remap = [&map](auto*& reference) {
        if (!reference) return;
        reference = dynamic_cast<std::remove_reference_t<decltype(*reference)>*>(
            map.Map(static_cast<engine::Component*>(reference)));
    };
    remap(artImage);
    remap(placeholderText);
    remap(retryButton);
    remap(eventText);
    // The placeholder is a node and not a component, so it is mapped directly, without the casts
    // above.
    if (placeholder) placeholder = map.Map(placeholder);
}

}  // namespace velmora::lobby
