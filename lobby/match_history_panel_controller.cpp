#include "lobby/match_history_panel_controller.hpp"

#include "engine/engine.hpp"
#include "engine/localization/local_text.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "lobby/history_texts.hpp"
#include "lobby/require_game.hpp"
#include "ui/replay_handoff.hpp"
#include "ui/scene_names.hpp"
#include "ui/scoped_busy.hpp"

namespace velmora::lobby {

void MatchHistoryPanelController::Open() {
    _earlierCursors.clear();
    _cursor.clear();
    if (panel) panel->SetActive(true);
    StartTask(LoadAsync(""));
}

void MatchHistoryPanelController::ShowOlder() {
    if (_loading || !_page || _page->nextCursor.empty()) return;
    _earlierCursors.push_back(_cursor);
    StartTask(LoadAsync(_page->nextCursor));
}

void MatchHistoryPanelController::ShowNewer() {
    if (_loading || _earlierCursors.empty()) return;
    std::string cursor = std::move(_earlierCursors.back());
    _earlierCursors.pop_back();
    StartTask(LoadAsync(std::move(cursor)));
}

void MatchHistoryPanelController::Replay(std::size_t row) {
    if (_loading || !_page || row >= _page->matches.size()) return;
    StartTask(ReplayAsync(_page->matches[row].matchId));
}

engine::Task<> MatchHistoryPanelController::ReplayAsync(std::string matchId) {
    ui::ScopedBusy loading(_loading);
    if (statusText) statusText->SetText(engine::Localized("history.replay_loading"));
    try {
        const networking::MatchReplayResponse replay =
            co_await RequireGame().GetMatchReplayAsync(matchId);
        scenes::ReplayHandoff::Leave(GetEngine(), networking::ToBody(replay));
        GetEngine().LoadScene(scenes::kMatchSceneName);
    } catch (const std::exception& error) {
        if (statusText) {
            statusText->SetText(engine::Localized("history.replay_failed", PanelFriendly(&error)));
        }
    }
}

engine::Task<> MatchHistoryPanelController::LoadAsync(std::string cursor) {
    ui::ScopedBusy loading(_loading);
    if (statusText) statusText->SetText(engine::Localized("history.loading"));
    try {
        _page = co_await RequireGame().GetMatchHistoryAsync(cursor, RowsPerPage);
        _cursor = std::move(cursor);
        if (statusText) {
            statusText->SetText(_page->matches.empty() ? engine::Localized("history.empty")
                                                       : engine::Verbatim(""));
        }
    } catch (const std::exception& error) {
        if (statusText)
            statusText->SetText(engine::Localized(SyncFailedKey, PanelFriendly(&error)));
    }
    Render();
}

void MatchHistoryPanelController::Render() {
    const std::vector<networking::HistoryMatch> none;
    const auto& matches = _page ? _page->matches : none;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        HistoryRowViews& row = rows[i];
        if (row.root) row.root->SetActive(i < matches.size());
        if (i >= matches.size()) continue;
        const networking::HistoryMatch match = matches[i];
        FillText(row.when, engine::LocalText([match] {
                     return engine::Tr("history.row.when", HistoryWhenText(match.endedAt),
                                       HistoryModeText(match));
                 }));
        FillText(row.players, engine::LocalText([match] { return HistoryPlayersText(match); }));
        FillText(row.result, engine::LocalText([match] {
                     return engine::Tr("history.row.result", HistoryResultText(match),
                                       HistoryCardCheckText(match));
                 }));
    }
    EnableButton(olderButton, _page && !_page->nextCursor.empty());
    EnableButton(newerButton, !_earlierCursors.empty());
}

}  // namespace velmora::lobby
