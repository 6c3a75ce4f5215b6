/*
 * Lists the running events, or the next one when none is running, and fetches their pictures from
 * content packs. OpenAsync gets the answer and Render binds the rows and collects the distinct
 * pack labels; StartArt runs one ShowPackArtAsync per label, which downloads the pack and passes
 * on to ShowRowArtAsync. Rows and tasks are tied together by label alone, so a task serves
 * whichever rows carry its label at that moment. _fetching holds the labels whose download is
 * under way and is shared by Render and RetryArt.
 */
#include "lobby/events_panel_controller.hpp"

#include "content/content_pack_access.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/progress_texts.hpp"
#include "lobby/require_game.hpp"
#include "protocol/event_art.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

void EventsPanelController::Configure(engine::Node* root, engine::Node* content,
                                      engine::Node* rowTemplate, engine::Text* body,
                                      engine::Text* status, LobbyController* owner) {
    frame.panel = root;
    frame.contentRoot = content;
    frame.rowTemplate = rowTemplate;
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

// A press while the pack is still being fetched is ignored. Otherwise the fetch starts again,
// marked as asked for by the user.
void EventsPanelController::RetryArt(const std::string& label) {
    if (!_fetching.contains(label)) StartArt(label, true);
}

// The loading text is cleared after a successful Render; on failure the error takes its place and
// the rows are not rebound.
engine::Task<> EventsPanelController::OpenAsync() {
    frame.Show();
    frame.SetStatus(engine::Localized("events.loading"));
    try {
        const auto answer = co_await RequireGame().GetEventsStatusAsync();
        Render(answer);
        frame.ClearStatus();
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized(SyncFailedKey, PanelFriendly(&error)));
    }
}

// A remote event with a pack waits for its picture; each pack is fetched once, however many
// events it serves, and a pack already being fetched is not asked for again (the content
// system would refuse the second download).
void EventsPanelController::Render(const networking::EventsStatusResponse& answer) {
    content::ContentPackAccess* packs = content::ContentPackAccess::Current();
    // The next event counts just when nothing is running: with events {} and next X the list is
    // {X}; with events {A, B} it is {A, B}, whatever next holds.
    const bool upcoming = answer.events.empty() && answer.next.has_value();
    const std::vector<networking::EventSnapshot> shown =
        upcoming ? std::vector<networking::EventSnapshot>{*answer.next} : answer.events;
    std::set<std::string> labels;
    // Hiding clears the labels of the last answer, so a row that isn't bound again is not matched
    // by a download still running.
    for (EventRowView* row : frame.rows) row->Hide();
    frame.RenderRows(
        GetEngine(), "Event", shown,
        [&](EventRowView& row, const networking::EventSnapshot& event) {
            const bool art = event.remote && !networking::IsBlank(event.contentLabel) && packs;
            const std::string address = art ? networking::EventArtAddress(event.title) : "";
            // Label and address are passed both filled or both empty, so a row without an address
            // does not wait for a pack.
            row.Bind(this, event, upcoming, address.empty() ? "" : event.contentLabel, address);
            // The set merges duplicates: two events with the same label add one entry and start
            // one fetch.
            if (!address.empty()) labels.insert(event.contentLabel);
        });
    // With a pitch of 200, running events sit at y 0, -200 and -400; a single upcoming event with
    // an offset of 80 sits at -80.
    const float top = upcoming ? upcomingOffset : 0;
    for (std::size_t i = 0; i < frame.rows.size(); ++i) {
        frame.rows[i]->GetNode().Rect().SetAnchoredPosition(
            {0, -top - rowPitch * static_cast<float>(i)});
    }
    // The no-events text also appears when the next event is listed, because it depends on the
    // running events alone.
    if (eventsText) {
        eventsText->SetText(answer.events.empty() ? engine::Localized(NoEventsKey)
                                                  : engine::Verbatim(""));
    }
    for (const std::string& label : labels) {
        if (!_fetching.contains(label)) StartArt(label, false);
    }
}

void EventsPanelController::StartArt(const std::string& label, bool userInitiated) {
    // Entered before the task starts, so a second request for the same label already finds it.
    _fetching.insert(label);
    StartTask(ShowPackArtAsync(label, userInitiated));
}

// The rows of `label` follow the download's progress; once it ends they show their pictures
// or the placeholder with RETRY. Rows are looked up afresh after every wait: a second
// opening may have bound them to other events meanwhile.
engine::Task<> EventsPanelController::ShowPackArtAsync(std::string label, bool userInitiated) {
    bool fetched = false;
    content::ContentPackAccess* packs = content::ContentPackAccess::Current();
    if (packs) {
        for (EventRowView* row : frame.rows) {
            if (row->Label() == label) row->ShowLoading();
        }
        // The subscription lasts to the end of this block, so it covers the state check and the
        // download but not the loading of pictures. The callback may hold `label` by reference
        // because the coroutine's own parameter outlives it.
        engine::EventSubscription<const std::string&, float> progress(
            packs->ProgressChanged, [this, &label](const std::string& changed, float fraction) {
                if (changed != label) return;
                for (EventRowView* row : frame.rows) {
                    if (row->Label() == label) row->ShowDownload(fraction);
                }
            });
        try {
            const content::ContentPackState state = co_await packs->GetStateAsync(label);
            // An installed pack skips the download. Otherwise the download's result decides
            // whether the rows get pictures or RETRY.
            fetched = state.installed || co_await packs->DownloadAsync(label, userInitiated);
        } catch (const std::exception&) {
            fetched = false;
        }
    }
    // Removed before the rows are updated, so that by the time RETRY appears, RetryArt lets the
    // label through.
    _fetching.erase(label);
    co_await ShowRowArtAsync(label, fetched);
}

engine::Task<> EventsPanelController::ShowRowArtAsync(std::string label, bool fetched) {
    // Goes by index and reads the size anew on each pass, because Render may change the row list
    // during a wait and that could invalidate iterators.
    for (std::size_t i = 0; i < frame.rows.size(); ++i) {
        if (frame.rows[i]->Label() != label) continue;
        content::ContentPackAccess* packs = content::ContentPackAccess::Current();
        if (!fetched || !packs) {
            frame.rows[i]->ShowFailed();
            continue;
        }
        // Copied before the wait, since Bind may give the row another address while the picture
        // loads.
        const std::string address = frame.rows[i]->Address();
        std::shared_ptr<engine::Texture> picture;
        try {
            // C++ doesn't allow co_await inside a catch handler, so a failure is carried out as a
            // null picture and handled below.
            picture = co_await packs->LoadAssetAsync(address);
        } catch (const std::exception&) {
            picture = nullptr;
        }
        EventRowView& row = *frame.rows[i];
        // The row was bound to something else during the load, so this picture is dropped and the
        // row is left to the task for its new pack.
        if (row.Label() != label || row.Address() != address) continue;
        if (picture) {
            row.ShowArt(picture);
        } else {
            // A picture that can't be loaded offers RETRY like a failed download; if the pack is
            // installed, the retry goes straight to loading.
            row.ShowFailed();
        }
    }
}

}  // namespace velmora::lobby
