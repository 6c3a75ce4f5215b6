/*
 * Shows ended matches a page at a time and starts replays of them. Opening, switching source and
 * paging all end in ShowPage, which reads the device's match book at once or starts a coroutine
 * that asks the game service; both paths finish in Render, which draws from _page. The pages
 * already walked are kept as a stack of cursors, and an empty cursor means the first page. Paging,
 * switching and replaying return early while _loading is set. A replay is left with ReplayHandoff
 * before the match scene is loaded.
 */
#include "lobby/match_history_panel_controller.hpp"

#include "engine/engine.hpp"
#include "engine/localization/local_text.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "lobby/history_texts.hpp"
#include "lobby/require_game.hpp"
#include "protocol/card_sequence/match_replay_records.hpp"
#include "ui/local_match_book.hpp"
#include "ui/replay_handoff.hpp"
#include "ui/scene_names.hpp"
#include "ui/scoped_busy.hpp"

namespace velmora::lobby {

void MatchHistoryPanelController::Open() {
    _earlierCursors.clear();
    if (panel) panel->SetActive(true);
    ShowPage("");
}

void MatchHistoryPanelController::ToggleSource() {
    if (_loading) return;
    _onDevice = !_onDevice;
    // Cursors of one source mean nothing to the other, since the device's are record numbers, so
    // the stack is emptied and the new source starts at its first page.
    _earlierCursors.clear();
    ShowPage("");
}

void MatchHistoryPanelController::ShowOlder() {
    if (_loading || !_page || _page->nextCursor.empty()) return;
    // The cursor of the page being left goes on the stack, not the next one. After the pages "",
    // "4" and "8" it holds "" and "4", and ShowNewer takes "4" back.
    _earlierCursors.push_back(_cursor);
    ShowPage(_page->nextCursor);
}

void MatchHistoryPanelController::ShowNewer() {
    if (_loading || _earlierCursors.empty()) return;
    std::string cursor = std::move(_earlierCursors.back());
    _earlierCursors.pop_back();
    ShowPage(std::move(cursor));
}

void MatchHistoryPanelController::ShowPage(std::string cursor) {
    if (sourceLabel) {
        // The label names the source a toggle would lead to, not the one shown.
        sourceLabel->SetText(
            engine::Localized(_onDevice ? "history.source.online" : "history.source.device"));
    }
    if (_onDevice) {
        LoadOnDevice(cursor);
    } else {
        StartTask(LoadAsync(std::move(cursor)));
    }
}

void MatchHistoryPanelController::LoadOnDevice(const std::string& cursor) {
    const std::vector<std::string> records =
        scenes::LocalMatchBook::Records(GetEngine().GetStore());
    const std::size_t first = cursor.empty() ? 0 : std::stoul(cursor);
    networking::MatchHistoryResponse page;
    _deviceRecords.clear();
    for (std::size_t i = first; i < records.size() && page.matches.size() < RowsPerPage; ++i) {
        try {
            // Parsing comes first and may throw, so neither list grows for an unreadable record
            // and row n of the page stays matched to _deviceRecords[n], which Replay relies on.
            page.matches.push_back(
                networking::ParseBody<networking::MatchReplayResponse>(records[i]).summary);
            _deviceRecords.push_back(records[i]);
        } catch (const networking::RecordFormatError&) {
            // A record this version cannot read is left out of the list.
        }
        // The cursor counts records, not rows: with ten records and record 1 unreadable, the first
        // page holds 0, 2, 3 and 4 and the cursor is "5". It is not set when the page fills on the
        // last record, and Render then disables OLDER.
        if (page.matches.size() == RowsPerPage && i + 1 < records.size()) {
            page.nextCursor = std::to_string(i + 1);
        }
    }
    _cursor = cursor;
    _page = std::move(page);
    if (statusText) {
        statusText->SetText(_page->matches.empty() ? engine::Localized("history.empty_device")
                                                   : engine::Verbatim(""));
    }
    Render();
}

void MatchHistoryPanelController::Replay(std::size_t row) {
    if (_loading || !_page || row >= _page->matches.size()) return;
    if (_onDevice) {
        if (row >= _deviceRecords.size()) return;
        scenes::ReplayHandoff::Leave(GetEngine(), _deviceRecords[row]);
        GetEngine().LoadScene(scenes::kMatchSceneName);
        return;
    }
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
        // Set only after the fetch has succeeded, so a failure leaves _cursor and _page describing
        // the same page.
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
        // The texts below are closures that capture their own copy of the match, so they do not
        // depend on _page, which the next load replaces.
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
