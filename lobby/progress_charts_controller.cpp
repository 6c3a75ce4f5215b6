/*
 * Fetches a page of match history when the panel opens and passes the derived series to the charts
 * view, with the status line telling of loading, success or failure.
 */
#include "lobby/progress_charts_controller.hpp"

#include "engine/localization/local_text.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/panel_frame.hpp"
#include "lobby/progress_chart_data.hpp"
#include "lobby/progress_charts_view.hpp"
#include "lobby/require_game.hpp"

namespace velmora::lobby {

void ProgressChartsController::Open() {
    if (panel) panel->SetActive(true);
    // Cleared before the task starts, and left false when the load throws.
    _loaded = false;
    StartTask(LoadAsync());
}

engine::Task<> ProgressChartsController::LoadAsync() {
    if (statusText) statusText->SetText(engine::Localized("history.loading"));
    try {
        const networking::MatchHistoryResponse page =
            co_await RequireGame().GetMatchHistoryAsync("", PageSize);
        // Read after the await, so the line ends at the rating held once the page has arrived.
        const auto& profile = lobby ? lobby->CurrentProfile() : std::nullopt;
        const int rating = profile ? profile->rating : 0;
        if (charts) charts->Show(RatingSeries(page.matches, rating), ResultsByMode(page.matches));
        if (statusText) statusText->SetText(engine::Localized("progress.last_matches", PageSize));
        _loaded = true;
    } catch (const std::exception& error) {
        if (statusText) {
            statusText->SetText(engine::Localized("history.sync_failed", PanelFriendly(&error)));
        }
    }
}

}  // namespace velmora::lobby
