// The play-mode operations of the lobby: local starts through the persisted store, public
// searches and private rooms through the game-server service, and the waiting panel.
#include "engine/engine.hpp"
#include "engine/platform/platform.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/lobby_texts.hpp"
#include "lobby/waiting_panel_view.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "protocol/room_records.hpp"
#include "ui/match_launch.hpp"
#include "ui/scene_names.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

using networking::QuorviGameService;
using scenes::MatchLaunch;
using scenes::MatchLaunchMode;

namespace {

// The typed code is measured after trimming and upper-casing, so spaces around it do not count: "
// ab12cd " becomes "AB12CD" and passes.
constexpr std::size_t kRoomCodeLength = 6;

// The key of a public search's name on its waiting screen, as its button says it.
const char* SearchModeName(int players, bool ranked) {
    // Ranked is tested first, so the player count matters only to unranked searches: (2, true)
    // gives the ranked key, (4, false) the four-player key.
    if (ranked) return "lobby.ranked_1v1";
    return players == 4 ? "lobby.quick_4" : "lobby.quick_1v1";
}

// Turns a missing service into an exception. The coroutines below call it inside their try blocks,
// so the player sees this on the status line like a failed request.
QuorviGameService& RequireGame() {
    QuorviGameService* game = QuorviGameService::Instance();
    if (!game) throw std::logic_error("Quorvi is not ready.");
    return *game;
}

}  // namespace

void LobbyController::ShowModes() {
    // The flags stand for home, modes, private and waiting, in that order. The status is cleared
    // afterwards, so a caller with a message for this panel must set it after this call.
    SetPanels(false, true, false, false);
    ClearStatus();
}

void LobbyController::ShowPrivate() {
    SetPanels(false, false, true, false);
    ClearStatus();
}

void LobbyController::ShowOffline() {
    // The offline panel has no flag in SetPanels, so it is opened by its node.
    ShowPanel(offlinePanel);
}

void LobbyController::ShowWaiting(engine::LocalText message) {
    SetPanels(false, false, false, true);
    SetStatus(std::move(message));
}

void LobbyController::StartOfflineBot(core::BotDifficulty difficulty) {
    LaunchLocalMatch({MatchLaunchMode::OfflineBot, static_cast<int>(difficulty)});
}

void LobbyController::StartLocalMultiplayer() {
    LaunchLocalMatch({MatchLaunchMode::Local});
}

void LobbyController::StartPractice() {
    LaunchLocalMatch({MatchLaunchMode::Practice, static_cast<int>(core::BotDifficulty::Easy)});
}

void LobbyController::LaunchLocalMatch(const MatchLaunch& launch) {
    // The launch is stored before the scene is requested, so the record is in place by the time
    // the next scene comes up.
    launch.Store(GetEngine().GetStore());
    GetEngine().LoadScene(scenes::kMatchSceneName);
}

void LobbyController::WriteOnlineContext() {
    // Replaces a launch left in the store by an earlier local start. BeginMatchmaking and
    // CreatePrivate do this before their first request, however soon the match may follow.
    MatchLaunch{MatchLaunchMode::Online}.Store(GetEngine().GetStore());
}

void LobbyController::QuickOneVsOne() {
    // Checked before the task starts, so a refused search changes neither the panel nor the stored
    // launch. The reason is already on the status line by then.
    if (RefuseWhileUnreachable()) return;
    StartTask(BeginMatchmaking(2, "one_vs_one", false));
}

void LobbyController::RankedOneVsOne() {
    if (RefuseWhileUnreachable()) return;
    StartTask(BeginMatchmaking(2, "one_vs_one", true));
}

void LobbyController::QuickFourPlayer() {
    if (RefuseWhileUnreachable()) return;
    StartTask(BeginMatchmaking(4, "four_player", false));
}

void LobbyController::CreatePrivateTwoClassic() {
    if (RefuseWhileUnreachable()) return;
    StartTask(CreatePrivate(2, "one_vs_one", false));
}

void LobbyController::CreatePrivateTwoQuick() {
    if (RefuseWhileUnreachable()) return;
    StartTask(CreatePrivate(2, "one_vs_one", true));
}

void LobbyController::CreatePrivateFourClassic() {
    if (RefuseWhileUnreachable()) return;
    StartTask(CreatePrivate(4, "four_player", false));
}

// The mode is taken by value because a coroutine keeps its own copy of such parameters, while a
// reference could dangle after the first suspension.
engine::Task<> LobbyController::BeginMatchmaking(int players, std::string mode, bool ranked) {
    WriteOnlineContext();
    // An empty code marks this wait as a search; CancelWaitingAsync relies on that when there is
    // no waiting view.
    _currentRoomCode.clear();
    SetPanels(false, false, false, true);
    if (roomCodeText) {
        roomCodeText->SetText(
            engine::Localized(ranked ? "lobby.search.ranked" : "lobby.search.quick"));
    }
    if (waitingView) waitingView->ShowSearch(SearchModeName(players, ranked), players);
    SetStatus(engine::Localized("lobby.status.searching"));
    try {
        co_await RequireGame().StartMatchmakingAsync(players, std::move(mode), ranked);
    } catch (const std::exception& error) {
        // ShowModes clears the status line, so the failure text has to come second.
        ShowModes();
        SetStatus(engine::Localized("lobby.status.matchmaking_failed", Friendly(&error)));
    }
}

void LobbyController::OnMatchmakingStageChanged(int stage, int range) {
    // Passes a function that makes the text from the two captured numbers, not a finished string.
    SetStatus(engine::LocalText([stage, range] { return MatchmakingStageText(stage, range); }));
}

// Opens the waiting panel only after both requests have succeeded. A failure therefore leaves the
// player on the panel they came from, with no screen change to undo.
engine::Task<> LobbyController::CreatePrivate(int players, std::string mode, bool quick) {
    WriteOnlineContext();
    SetStatus(engine::Localized("lobby.status.creating_room"));
    try {
        QuorviGameService& game = RequireGame();
        const networking::RoomRpcResponse room =
            co_await game.CreatePrivateRoomAsync(players, std::move(mode), quick);
        // Joining needs the match id from the creation answer. The code is stored after the join,
        // so a failed join leaves the previous one in place.
        co_await game.JoinMatchAsync(room.matchId);
        _currentRoomCode = room.roomCode;
        if (roomCodeText) roomCodeText->SetText(engine::Verbatim(_currentRoomCode));
        if (waitingView) waitingView->ShowRoom(players);
        SetPanels(false, false, false, true);
        SetStatus(engine::Localized("lobby.status.share_code"));
    } catch (const std::exception& error) {
        SetStatus(engine::Localized("lobby.status.room_creation_failed", Friendly(&error)));
    }
}

void LobbyController::JoinPrivateByCode() {
    if (RefuseWhileUnreachable()) return;
    // A missing input counts as empty text and ends at the length check, without a request.
    const std::string typed = joinCodeInput ? joinCodeInput->GetText() : "";
    const std::string code = networking::ToUpperAscii(networking::TrimWhiteSpace(typed));
    if (code.size() != kRoomCodeLength) {
        SetStatus(engine::Localized("lobby.status.enter_code"));
        return;
    }
    StartTask(JoinPrivateByCodeAsync(code));
}

engine::Task<> LobbyController::JoinPrivateByCodeAsync(std::string code) {
    SetStatus(engine::Localized("lobby.status.joining_room"));
    try {
        QuorviGameService& game = RequireGame();
        const networking::RoomRpcResponse room = co_await game.FindRoomByCodeAsync(code);
        co_await game.JoinMatchAsync(room.matchId);
        // The answer's code is preferred; the typed one fills in when the answer has none, so the
        // label is not left empty.
        _currentRoomCode = room.roomCode.empty() ? code : room.roomCode;
        if (roomCodeText) roomCodeText->SetText(engine::Verbatim(_currentRoomCode));
        // No player count is passed on here: 0 stands where CreatePrivate gives 2 or 4.
        if (waitingView) waitingView->ShowRoom(0);
        SetPanels(false, false, false, true);
        SetStatus(engine::Localized("lobby.status.waiting"));
    } catch (const std::exception& error) {
        SetStatus(engine::Localized("lobby.status.room_join_failed", Friendly(&error)));
    }
}

// Sends no request itself; it only puts the room code, the panel and the status line into the
// joined state.
void LobbyController::ShowWaitingForInvite(const std::string& roomCode) {
    _currentRoomCode = networking::ToUpperAscii(networking::TrimWhiteSpace(roomCode));
    if (roomCodeText) roomCodeText->SetText(engine::Verbatim(_currentRoomCode));
    if (waitingView) waitingView->ShowRoom(0);
    SetPanels(false, false, false, true);
    SetStatus(engine::Localized("lobby.status.joined_friend_room"));
}

void LobbyController::CopyRoomCode() {
    std::string text = _currentRoomCode;
    if (networking::IsBlank(text)) text = roomCodeText ? roomCodeText->GetText() : "";
    if (networking::IsBlank(text)) return;
    GetEngine().GetPlatform().SetClipboardText(networking::TrimWhiteSpace(text));
    SetStatus(engine::Localized("lobby.status.code_copied"));
}

void LobbyController::CopyProfileStats() {
    // Without a loaded profile the clipboard and the status line stay untouched.
    if (!_currentProfile) return;
    GetEngine().GetPlatform().SetClipboardText(ProfileStatsText(*_currentProfile));
    SetStatus(engine::Localized("lobby.status.stats_copied"));
}

void LobbyController::CancelWaiting() {
    StartTask(CancelWaitingAsync());
}

engine::Task<> LobbyController::CancelWaitingAsync() {
    // One Cancel button serves searches and rooms, so both requests are made in turn. Without a
    // service only the screen changes.
    if (QuorviGameService* game = QuorviGameService::Instance()) {
        try {
            co_await game->CancelMatchmakingAsync();
            co_await game->LeaveCurrentMatchAsync();
        } catch (const std::exception&) {
            // Leaving the wait never fails for the player: the panel changes regardless.
        }
    }
    // A public search goes back to the play modes it was started from, a room to the
    // private rooms.
    const bool searching = waitingView ? waitingView->Searching() : _currentRoomCode.empty();
    // Cleared only after `searching` was worked out; earlier, the fallback would take every room
    // for a search.
    _currentRoomCode.clear();
    if (searching) {
        ShowModes();
    } else {
        ShowPrivate();
    }
}

}  // namespace velmora::lobby
