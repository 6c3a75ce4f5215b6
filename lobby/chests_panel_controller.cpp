/*
 * Keeps the last chest state the server gave and draws four labels and four buttons from it.
 * RefreshAsync and ClaimAsync both replace _state and then call Render, while Update redraws just
 * the free chest's label between answers. Claims go through Claim, which drops a press while
 * frame.busy is set. Errors end in the status line and leave _state as it was.
 */
#include "lobby/chests_panel_controller.hpp"

#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/progress_texts.hpp"
#include "lobby/require_game.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "ui/scoped_busy.hpp"

namespace velmora::lobby {
namespace {

// The free chest's label, counting down by the device's clock.
engine::LocalText FreeChest(const networking::ChestsStatusResponse& state) {
    // The closure owns a copy of the state, so the text can still be worked out after _state has
    // been replaced.
    return engine::LocalText([state] { return FreeChestText(state, DeviceUnixNow()); });
}

}  // namespace

void ChestsPanelController::Configure(engine::Node* root, engine::Text* free, engine::Text* victory,
                                      engine::Text* tournament, engine::Text* season,
                                      engine::Text* status, engine::Button* freeClaim,
                                      engine::Button* victoryClaim, engine::Button* tournamentClaim,
                                      engine::Button* seasonClaim, LobbyController* owner) {
    frame.panel = root;
    freeText = free;
    victoryText = victory;
    tournamentText = tournament;
    seasonText = season;
    frame.statusText = status;
    freeButton = freeClaim;
    victoryButton = victoryClaim;
    tournamentButton = tournamentClaim;
    seasonButton = seasonClaim;
    frame.lobby = owner;
}

void ChestsPanelController::Open() {
    StartTask(OpenAsync());
}

engine::Task<> ChestsPanelController::OpenAsync() {
    frame.Show();
    co_await RefreshAsync();
}

void ChestsPanelController::Close() {
    if (frame.lobby) frame.lobby->ShowRewards();
}

// The assignment happens after the wait succeeds; when the call throws, the labels and buttons
// keep showing the previous state.
engine::Task<> ChestsPanelController::RefreshAsync() {
    try {
        _state = co_await RequireGame().GetChestsStatusAsync();
        Render();
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized(SyncFailedKey, PanelFriendly(&error)));
    }
}

// Does nothing before the first answer. The label closures capture the local copy, so they don't
// depend on this controller or on later changes to _state.
void ChestsPanelController::Render() {
    if (!_state) return;
    const networking::ChestsStatusResponse state = *_state;
    FillText(freeText, FreeChest(state));
    FillText(victoryText, engine::LocalText([state] { return VictoryChestText(state); }));
    FillText(tournamentText, engine::LocalText([state] { return TournamentChestText(state); }));
    FillText(seasonText, engine::LocalText([state] { return SeasonChestText(state); }));
    EnableButton(freeButton, _state->freeAvailable);
    EnableButton(victoryButton, _state->victoryReady);
    // Tournament and season chests are counted, so their buttons open from one chest upwards: a
    // count of 0 disables, 1 or 2 enables.
    EnableButton(tournamentButton, _state->tournamentChests > 0);
    EnableButton(seasonButton, _state->seasonChests > 0);
}

// The free chest counts down; at zero the server is asked again, and its answer opens the
// chest's button (the server's clock decides, not the device's).
void ChestsPanelController::Update() {
    if (!_state || _state->freeAvailable || !frame.panel || !frame.panel->ActiveInHierarchy())
        return;
    FillText(freeText, FreeChest(*_state));
    // Asks once per ready time. With freeAvailableAt 1000, the first frame at 1000 or later asks
    // and stores 1000; later frames find the two equal and don't ask. An answer with a new time,
    // say 1600, makes them differ and arms the check again. While there is no service instance
    // nothing is stored, so the question is still open when one appears.
    if (DeviceUnixNow() >= _state->freeAvailableAt && _askedAtReady != _state->freeAvailableAt &&
        networking::QuorviGameService::Instance()) {
        // Stored before the task starts, so the frames that pass while the request is under way
        // don't start another.
        _askedAtReady = _state->freeAvailableAt;
        StartTask(RefreshAsync());
    }
}

void ChestsPanelController::Claim(const std::string& type) {
    if (frame.busy) return;
    StartTask(ClaimAsync(type));
}

// Takes the type by value: ClaimFree and its siblings pass a temporary string that is gone once
// Claim returns, while this coroutine may still be waiting.
engine::Task<> ChestsPanelController::ClaimAsync(std::string type) {
    ui::ScopedBusy busy(frame.busy);
    try {
        const auto answer = co_await RequireGame().ClaimChestAsync(type);
        frame.SetStatus(engine::LocalText(
            [coins = answer.coins, gems = answer.gems] { return PaidText(coins, gems); }));
        // The status is optional in the answer. Without it the payout is reported and the previous
        // state stays on show; no refresh is made here.
        if (answer.status) {
            _state = answer.status;
            Render();
        }
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized(ActionFailedKey, PanelFriendly(&error)));
    }
}

}  // namespace velmora::lobby
