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
    earlierCursors_.clear();
    if (panel) panel->SetActive(true);
    ShowPage("");
}

void MatchHistoryPanelController::ToggleSource() {
    if (loading_) return;
    onDevice_ = !onDevice_;
    earlierCursors_.clear();
    ShowPage("");
}

void MatchHistoryPanelController::ShowOlder() {
    if (loading_ || !page_ || page_->nextCursor.empty()) return;
    earlierCursors_.push_back(cursor_);
    ShowPage(page_->nextCursor);
}

void MatchHistoryPanelController::ShowNewer() {
    if (loading_ || earlierCursors_.empty()) return;
    std::string cursor = std::move(earlierCursors_.back());
    earlierCursors_.pop_back();
    ShowPage(std::move(cursor));
}

void MatchHistoryPanelController::ShowPage(std::string cursor) {
    if (sourceLabel) {
        sourceLabel->SetText(
            engine::Localized(onDevice_ ? "history.source.online" : "history.source.device"));
    }
    if (onDevice_) {
        LoadOnDevice(cursor);
    } else {
        StartTask(LoadAsync(std::move(cursor)));
    }
}

void MatchHistoryPanelController::LoadOnDevice(const std::string& cursor) {
    const std::vector<std::string> records = ui::LocalMatchBook::Records(GetEngine().GetStore());
    const std::size_t first = cursor.empty() ? 0 : std::stoul(cursor);
    protocol::MatchHistoryResponse page;
    deviceRecords_.clear();
    for (std::size_t i = first; i < records.size() && page.matches.size() < RowsPerPage; ++i) {
        try {
            page.matches.push_back(
                protocol::ParseBody<protocol::MatchReplayResponse>(records[i]).summary);
            deviceRecords_.push_back(records[i]);
        } catch (const protocol::RecordFormatError&) {
            // A record this version cannot read is left out of the list.
        }
        if (page.matches.size() == RowsPerPage && i + 1 < records.size()) {
            page.nextCursor = std::to_string(i + 1);
        }
    }
    cursor_ = cursor;
    page_ = std::move(page);
    if (statusText) {
        statusText->SetText(page_->matches.empty() ? engine::Localized("history.empty_device")
                                                   : engine::Verbatim(""));
    }
    Render();
}

void MatchHistoryPanelController::Replay(std::size_t row) {
    if (loading_ || !page_ || row >= page_->matches.size()) return;
    if (onDevice_) {
        if (row >= deviceRecords_.size()) return;
        ui::ReplayHandoff::Leave(GetEngine(), deviceRecords_[row]);
        GetEngine().LoadScene(ui::kMatchSceneName);
        return;
    }
    StartTask(ReplayAsync(page_->matches[row].matchId));
}

engine::Task<> MatchHistoryPanelController::ReplayAsync(std::string matchId) {
    ui::ScopedBusy loading(loading_);
    if (statusText) statusText->SetText(engine::Localized("history.replay_loading"));
    try {
        const protocol::MatchReplayResponse replay =
            co_await RequireGame().GetMatchReplayAsync(matchId);
        ui::ReplayHandoff::Leave(GetEngine(), protocol::ToBody(replay));
        GetEngine().LoadScene(ui::kMatchSceneName);
    } catch (const std::exception& error) {
        if (statusText) {
            statusText->SetText(engine::Localized("history.replay_failed", PanelFriendly(&error)));
        }
    }
}

engine::Task<> MatchHistoryPanelController::LoadAsync(std::string cursor) {
    ui::ScopedBusy loading(loading_);
    if (statusText) statusText->SetText(engine::Localized("history.loading"));
    try {
        page_ = co_await RequireGame().GetMatchHistoryAsync(cursor, RowsPerPage);
        cursor_ = std::move(cursor);
        if (statusText) {
            statusText->SetText(page_->matches.empty() ? engine::Localized("history.empty")
                                                       : engine::Verbatim(""));
        }
    } catch (const std::exception& error) {
        if (statusText)
            statusText->SetText(engine::Localized(SyncFailedKey, PanelFriendly(&error)));
    }
    Render();
}

void MatchHistoryPanelController::Render() {
    const std::vector<protocol::HistoryMatch> none;
    const auto& matches = page_ ? page_->matches : none;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        HistoryRowViews& row = rows[i];
        if (row.root) row.root->SetActive(i < matches.size());
        if (i >= matches.size()) continue;
        const protocol::HistoryMatch match = matches[i];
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
    EnableButton(olderButton, page_ && !page_->nextCursor.empty());
    EnableButton(newerButton, !earlierCursors_.empty());
}

}  // namespace velmora::lobby
