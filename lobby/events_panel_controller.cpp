#include "lobby/events_panel_controller.hpp"

#include "content/content_pack_access.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/progress_texts.hpp"
#include "lobby/require_game.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {
namespace {

// A pack download nobody waits for; the content system's network policy decides whether it
// runs now, and its result is not looked at.
engine::Task<> Fetch(content::ContentPackAccess& packs, std::string label) {
    co_await packs.DownloadAsync(std::move(label), false);
}

}  // namespace

void EventsPanelController::Configure(engine::Node* root, engine::Text* body, engine::Text* status,
                                      LobbyController* owner) {
    frame.panel = root;
    eventsText = body;
    frame.statusText = status;
    frame.lobby = owner;
}

void EventsPanelController::Open() {
    StartTask(OpenAsync());
}

void EventsPanelController::Close() {
    if (frame.lobby) frame.lobby->ShowHome();
}

engine::Task<> EventsPanelController::OpenAsync() {
    frame.Show();
    frame.SetStatus(engine::Localized("events.loading"));
    try {
        const auto answer = co_await RequireGame().GetEventsStatusAsync();
        engine::LocalText text([events = answer.events] { return EventsText(events); });
        for (const networking::EventSnapshot& event : answer.events) {
            content::ContentPackAccess* packs = content::ContentPackAccess::Current();
            if (event.remote && !networking::IsBlank(event.contentLabel) && packs) {
                StartTask(Fetch(*packs, event.contentLabel));
            }
        }
        if (eventsText) eventsText->SetText(std::move(text));
        frame.ClearStatus();
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized(SyncFailedKey, PanelFriendly(&error)));
    }
}

}  // namespace velmora::lobby
