#include "lobby/tournament_panel_controller.hpp"

#include "engine/localization/local_text.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "lobby/claim_row_view.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/lobby_texts.hpp"
#include "lobby/require_game.hpp"
#include "lobby/tournament_texts.hpp"
#include "ui/match_launch.hpp"
#include "ui/scoped_busy.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

void TournamentPanelController::Configure(engine::Node* root, engine::Text* title,
                                          engine::Text* summary, engine::Text* bracket,
                                          engine::Text* status, engine::Button* action,
                                          engine::Text* actionText, engine::Button* join,
                                          engine::Text* joinText, LobbyController* owner) {
    frame.panel = root;
    titleText = title;
    summaryText = summary;
    bracketText = bracket;
    frame.statusText = status;
    actionButton = action;
    actionLabel = actionText;
    joinButton = join;
    joinLabel = joinText;
    frame.lobby = owner;
    // Registration opens once the panel has shown the tournament and its fee.
    EnableButton(actionButton, false);
}

void TournamentPanelController::Open() {
    StartTask(OpenAsync());
}

engine::Task<> TournamentPanelController::OpenAsync() {
    frame.Show();
    nextRefreshAt_ = 0;
    co_await RefreshAsync();
}

void TournamentPanelController::Close() {
    confirmingFee_ = false;
    if (frame.lobby) frame.lobby->ShowHome();
}

void TournamentPanelController::Update() {
    if (!frame.panel || !frame.panel->ActiveInHierarchy() || frame.busy || refreshing_) return;
    const double now = GetEngine().GetTime().RealTime();
    if (now < nextRefreshAt_) return;
    nextRefreshAt_ = now + RefreshSeconds;
    StartTask(RefreshAsync());
}

engine::Task<> TournamentPanelController::RefreshAsync() {
    if (refreshing_) co_return;
    ui::ScopedBusy refreshing(refreshing_);
    try {
        state_ = co_await RequireGame().GetTournamentStatusAsync();
        Render();
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized(SyncFailedKey, PanelFriendly(&error)));
    }
}

void TournamentPanelController::Render() {
    if (!state_ || !state_->tournament || !state_->config) return;
    const protocol::TournamentStateSnapshot& t = *state_->tournament;
    shownFee_ = state_->config->entryCoins;
    FillText(titleText, ui::IsBlank(t.title) ? engine::Localized("tournament.title")
                                             : engine::Verbatim(ui::ToUpperAscii(t.title)));
    FillText(summaryText, engine::LocalText([t, config = *state_->config] {
                 return TournamentSummary(t, config);
             }));
    FillText(bracketText,
             engine::LocalText([t] { return BuildBracket(&t, t.participants, t.games); }));
    const bool registration = t.status == "registration";
    EnableButton(actionButton, registration && (state_->registered || state_->canRegister));
    if (!registration || state_->registered) confirmingFee_ = false;
    FillText(actionLabel,
             confirmingFee_
                 ? engine::Localized("tournament.pay_fee", Grouped(shownFee_))
                 : engine::Localized(registration ? (state_->registered ? "tournament.leave"
                                                                        : "tournament.register")
                                     : t.status == "completed" ? "tournament.completed_button"
                                                               : "tournament.locked"));
    const bool assigned = !ui::IsBlank(state_->myMatchId);
    EnableButton(joinButton, assigned);
    FillText(joinLabel, engine::Localized(assigned ? "tournament.join" : "tournament.no_match"));
    if (t.status == "completed") {
        const std::string name = NameFor(&t.participants, t.championUserId);
        frame.SetStatus(ui::IsBlank(name) ? engine::Localized("tournament.completed")
                                          : engine::Localized("tournament.champion", name));
    } else if (state_->registered && !assigned && t.status == "running") {
        frame.SetStatus(engine::Localized(IsEliminated(state_->userId, &t.games)
                                              ? "tournament.eliminated"
                                              : "tournament.qualified"));
    }
}

void TournamentPanelController::ToggleRegistration() {
    if (frame.busy) return;
    StartTask(ToggleAsync());
}

engine::Task<> TournamentPanelController::ToggleAsync() {
    ui::ScopedBusy busy(frame.busy);
    try {
        const bool leave = state_ && state_->registered && state_->tournament &&
                           state_->tournament->status == "registration";
        if (!leave && shownFee_ > 0 && !confirmingFee_) {
            confirmingFee_ = true;
            frame.SetStatus(engine::Localized("tournament.fee_confirm", Grouped(shownFee_)));
            Render();
            co_return;
        }
        confirmingFee_ = false;
        if (leave) {
            state_ = co_await RequireGame().UnregisterTournamentAsync();
            frame.SetStatus(engine::Localized("tournament.unregistered"));
        } else {
            state_ = co_await RequireGame().RegisterTournamentAsync();
            frame.SetStatus(engine::Localized("tournament.registered"));
        }
        Render();
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized(ActionFailedKey, PanelFriendly(&error)));
    }
}

void TournamentPanelController::JoinAssignedMatch() {
    if (frame.busy || !state_ || ui::IsBlank(state_->myMatchId)) return;
    StartTask(JoinAsync(state_->myMatchId));
}

engine::Task<> TournamentPanelController::JoinAsync(std::string matchId) {
    ui::ScopedBusy busy(frame.busy);
    frame.SetStatus(engine::Localized("tournament.joining"));
    try {
        ui::MatchLaunch{ui::MatchLaunchMode::Online}.Store(GetEngine().GetStore());
        co_await RequireGame().JoinMatchAsync(std::move(matchId));
        frame.SetStatus(engine::Localized("tournament.waiting"));
        EnableButton(joinButton, false);
        FillText(joinLabel, engine::Localized("tournament.waiting_button"));
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized(JoinFailedKey, PanelFriendly(&error)));
    }
}

}  // namespace velmora::lobby
