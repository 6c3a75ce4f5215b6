/*
 * Drives the tournament panel from the last status the server gave. While the panel is visible
 * Update reads it again at intervals, and Render turns it into texts, button states and a status
 * line. The action button registers or leaves, the join button enters the assigned match, and both
 * run as tasks under `frame.busy`, while `_refreshing` lets one refresh run at a time.
 * `_confirmingFee` carries the fee question from the first press to the second, across any refresh
 * between them.
 */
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
    // Makes the timer due at once, whatever wait the last visit left behind.
    _nextRefreshAt = 0;
    co_await RefreshAsync();
}

void TournamentPanelController::Close() {
    // Drops an open fee question, so that the reopened panel asks again before paying.
    _confirmingFee = false;
    if (frame.lobby) frame.lobby->ShowHome();
}

void TournamentPanelController::Update() {
    // No timed refresh starts while the panel is hidden or while a registration or join is under
    // way.
    if (!frame.panel || !frame.panel->ActiveInHierarchy() || frame.busy || _refreshing) return;
    const double now = GetEngine().GetTime().RealTime();
    if (now < _nextRefreshAt) return;
    // Set before the request goes out, so a failed refresh also waits the full interval instead of
    // being tried again every frame.
    _nextRefreshAt = now + RefreshSeconds;
    StartTask(RefreshAsync());
}

engine::Task<> TournamentPanelController::RefreshAsync() {
    // Tested here too, because OpenAsync calls this without passing through Update.
    if (_refreshing) co_return;
    ui::ScopedBusy refreshing(_refreshing);
    try {
        _state = co_await RequireGame().GetTournamentStatusAsync();
        Render();
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized(SyncFailedKey, PanelFriendly(&error)));
    }
}

void TournamentPanelController::Render() {
    if (!_state || !_state->tournament || !_state->config) return;
    const networking::TournamentStateSnapshot& t = *_state->tournament;
    // Kept for ToggleAsync, so the fee it asks about is the one last put on screen.
    _shownFee = _state->config->entryCoins;
    FillText(titleText, networking::IsBlank(t.title)
                            ? engine::Localized("tournament.title")
                            : engine::Verbatim(networking::ToUpperAscii(t.title)));
    // `t` refers into `_state`, which the next answer replaces, so the text captures copies.
    FillText(summaryText, engine::LocalText([t, config = *_state->config] {
                 return TournamentSummary(t, config);
             }));
    FillText(bracketText,
             engine::LocalText([t] { return BuildBracket(&t, t.participants, t.games); }));
    const bool registration = t.status == "registration";
    // The button works only during registration, either to leave or, where the server allows it,
    // to register.
    EnableButton(actionButton, registration && (_state->registered || _state->canRegister));
    // The question lapses once registration ends or the player is in; otherwise it survives a
    // refresh. This has to come before the label below, which depends on it.
    if (!registration || _state->registered) _confirmingFee = false;
    FillText(actionLabel,
             _confirmingFee
                 ? engine::Localized("tournament.pay_fee", Grouped(_shownFee))
                 : engine::Localized(registration ? (_state->registered ? "tournament.leave"
                                                                        : "tournament.register")
                                     : t.status == "completed" ? "tournament.completed_button"
                                                               : "tournament.locked"));
    const bool assigned = !networking::IsBlank(_state->myMatchId);
    EnableButton(joinButton, assigned);
    FillText(joinLabel, engine::Localized(assigned ? "tournament.join" : "tournament.no_match"));
    // The status line is written only for a finished tournament, or for a registered player
    // without a match in a running one. Otherwise the earlier message stays, such as the one
    // ToggleAsync sets just before it calls Render.
    if (t.status == "completed") {
        const std::string name = NameFor(&t.participants, t.championUserId);
        frame.SetStatus(networking::IsBlank(name) ? engine::Localized("tournament.completed")
                                                  : engine::Localized("tournament.champion", name));
    } else if (_state->registered && !assigned && t.status == "running") {
        frame.SetStatus(engine::Localized(IsEliminated(_state->userId, &t.games)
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
        // Without a state, or outside registration, this is false and the press counts as a wish
        // to register.
        const bool leave = _state && _state->registered && _state->tournament &&
                           _state->tournament->status == "registration";
        // With a fee of 100 the first press only sets the flag, names the fee and relabels the
        // button; the second passes this test and registers. Leaving and free entry never ask.
        if (!leave && _shownFee > 0 && !_confirmingFee) {
            _confirmingFee = true;
            frame.SetStatus(engine::Localized("tournament.fee_confirm", Grouped(_shownFee)));
            Render();
            co_return;
        }
        // Cleared before the request, so after a failure the fee is asked about again.
        _confirmingFee = false;
        if (leave) {
            _state = co_await RequireGame().UnregisterTournamentAsync();
            frame.SetStatus(engine::Localized("tournament.unregistered"));
        } else {
            _state = co_await RequireGame().RegisterTournamentAsync();
            frame.SetStatus(engine::Localized("tournament.registered"));
        }
        Render();
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized(ActionFailedKey, PanelFriendly(&error)));
    }
}

void TournamentPanelController::JoinAssignedMatch() {
    if (frame.busy || !_state || networking::IsBlank(_state->myMatchId)) return;
    // The task gets its own copy of the id, so a refresh that replaces `_state` meanwhile does not
    // affect it.
    StartTask(JoinAsync(_state->myMatchId));
}

engine::Task<> TournamentPanelController::JoinAsync(std::string matchId) {
    ui::ScopedBusy busy(frame.busy);
    frame.SetStatus(engine::Localized("tournament.joining"));
    try {
        // Stored before the request is sent, so the online mode is already in place when the
        // answer comes.
        scenes::MatchLaunch{scenes::MatchLaunchMode::Online}.Store(GetEngine().GetStore());
        co_await RequireGame().JoinMatchAsync(std::move(matchId));
        frame.SetStatus(engine::Localized("tournament.waiting"));
        // Lasts until the next Render, which sets the button and its label from `_state` again.
        EnableButton(joinButton, false);
        FillText(joinLabel, engine::Localized("tournament.waiting_button"));
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized(JoinFailedKey, PanelFriendly(&error)));
    }
}

}  // namespace velmora::lobby
