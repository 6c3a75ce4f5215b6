/*
 * Turns the events of the realtime service into the status line and the result panel. Start
 * subscribes to snapshots, turn changes and the match end, then catches up with a snapshot that
 * came earlier. Each text is handed over as a closure that owns copies of its data, so working it
 * out later does not depend on what the service holds by then. Without a realtime service the
 * status line keeps its waiting text, and only the back button works.
 */
#include "match/online_match_status_controller.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/localization/localization.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "match/online_result_texts.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "ui/match_launch.hpp"
#include "ui/scene_names.hpp"

namespace velmora::presentation {

namespace {
// Indexed by the seat's colour number, so the order must stay 0 red, 1 green, 2 yellow, 3 blue.
constexpr const char* kCardRecordColors[] = {"match.card_record.red", "match.card_record.green",
                                             "match.card_record.yellow", "match.card_record.blue"};
}  // namespace

// Gives an empty text when there is no card check.
std::string OnlineMatchStatusController::CardRecordText(const networking::CardCheckResult* check) {
    std::string text;
    if (!check) return text;
    for (const networking::PlayerCardRecord& player : check->Record.Players()) {
        // The break goes before each line except the first, so four players give three breaks and
        // the text does not end in an empty line.
        if (!text.empty()) text += '\n';
        const auto& n = player.Counts;
        // A colour number outside 0 to 3 takes the "unknown" key instead of reading past the
        // table. The six counts and then the longest wait are passed in the order the translated
        // pattern expects.
        text += engine::Tr(
            "match.card_record",
            engine::Tr(player.Color >= 0 && player.Color < 4 ? kCardRecordColors[player.Color]
                                                             : "match.color.unknown"),
            n[0], n[1], n[2], n[3], n[4], n[5], player.LongestWaitForSix);
    }
    return text;
}

// Any outcome other than Verified is worded as not verified, with the check's own message as the
// reason.
std::string OnlineMatchStatusController::CardVerdictText(const networking::CardCheckResult& check) {
    if (check.Result == networking::CardCheckResult::Outcome::Verified) {
        return engine::Tr("match.cards_verified");
    }
    return engine::Tr("match.cards_not_verified", check.Message);
}

// A watcher has the local colour -1, so a turn of seat 0 to 3 is worded with that seat's name.
std::string OnlineMatchStatusController::TurnText(const networking::MatchSnapshot* snapshot,
                                                  int localColor, int turnColor) {
    if (turnColor == localColor) return engine::Tr("match.your_turn");
    return engine::Tr("match.turn_of", SeatLabel(snapshot, turnColor));
}

void OnlineMatchStatusController::Start() {
    // The panel stays hidden until the match-ended handler has filled it.
    if (views_.resultPanel) views_.resultPanel->SetActive(false);
    if (engine::Button* back = views_.resultBackButton)
        _backSubscription = {back->OnClick(), [this] { ReturnToLobby(); }};
    SetStatus(engine::Localized("match.waiting_for_players"));
    _realtime = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (!_realtime) return;
    // Snapshots from before the start are ignored, which leaves the waiting text in place while
    // seats fill up.
    _snapshotSubscription = {_realtime->SnapshotReceived,
                             [this](const networking::MatchSnapshot& s) {
                                 if (s.started) ShowTurn(s.turnColor);
                             }};
    _turnSubscription = {_realtime->TurnChanged,
                         [this](const networking::TurnChangedMessage& m) { ShowTurn(m.color); }};
    _endedSubscription = {
        _realtime->MatchEnded, [this](const networking::MatchEndedMessage& m) {
            const auto* game = networking::QuorviGameService::Instance();
            // With no session the id stays empty, and the result then carries no line of gains.
            const std::string userId =
                game && game->Session() ? game->Session()->UserId() : std::string();
            // The last snapshot is copied because the closures below can run after the service has
            // replaced its own.
            const networking::MatchSnapshot last = _realtime->LastSnapshot()
                                                       ? *_realtime->LastSnapshot()
                                                       : networking::MatchSnapshot{};
            // Kept beside the copy, since an empty default snapshot could not be told from a real
            // one. When it is false, the texts are built with a null snapshot and seats go by
            // their colour names.
            const bool known = _realtime->LastSnapshot() != nullptr;
            const auto texts = [last, known, local = LocalColor(), userId, m] {
                return OnlineResultTexts::For(known ? &last : nullptr, local, userId, m);
            };
            SetStatus(engine::LocalText([texts] { return texts().Status; }));
            if (views_.resultText) {
                views_.resultText->SetText(engine::LocalText([texts] { return texts().Panel; }));
            }
            // The check may be missing; both card texts are then set to empty, so nothing stale is
            // left on the panel.
            const networking::CardCheckResult* check = _realtime->LastCardCheck();
            if (views_.cardCheckVerdict) {
                views_.cardCheckVerdict->SetText(
                    check ? engine::LocalText([shown = *check] { return CardVerdictText(shown); })
                          : engine::Verbatim(""));
            }
            if (views_.cardRecordText) {
                views_.cardRecordText->SetText(
                    check ? engine::LocalText([shown = *check] { return CardRecordText(&shown); })
                          : engine::Verbatim(""));
            }
            // Shown last, when all its texts are in place.
            if (views_.resultPanel) views_.resultPanel->SetActive(true);
        }};
    // The match may have started before the subscriptions above existed. Without this, the waiting
    // text would stand until the next snapshot or turn change.
    if (const networking::MatchSnapshot* last = _realtime->LastSnapshot(); last && last->started) {
        ShowTurn(last->turnColor);
    }
}

// The handlers capture this component, so they must be unsubscribed before it goes away.
void OnlineMatchStatusController::OnDestroy() {
    _snapshotSubscription.Reset();
    _turnSubscription.Reset();
    _endedSubscription.Reset();
    _backSubscription.Reset();
}

// Finds the local seat by comparing user ids in the last snapshot. Gives -1 with no service,
// session or snapshot, and also when the user has no seat, which the result texts treat as
// watching.
int OnlineMatchStatusController::LocalColor() const {
    const auto* game = networking::QuorviGameService::Instance();
    const networking::MatchSnapshot* snapshot = _realtime ? _realtime->LastSnapshot() : nullptr;
    if (!game || !game->Session() || !snapshot) return -1;
    for (const auto& player : snapshot->players) {
        if (player.userId == game->Session()->UserId()) return player.color;
    }
    return -1;
}

void OnlineMatchStatusController::SetStatus(engine::LocalText text) {
    if (views_.modeStatusText) views_.modeStatusText->SetText(std::move(text));
}

// The snapshot and the local colour are fixed when the turn is announced, so a later evaluation
// still describes this turn. Without a snapshot, TurnText gets null and falls back to the colour's
// name.
void OnlineMatchStatusController::ShowTurn(int turnColor) {
    const networking::MatchSnapshot* known = _realtime ? _realtime->LastSnapshot() : nullptr;
    SetStatus(engine::LocalText([snapshot = known ? *known : networking::MatchSnapshot{},
                                 hasSnapshot = known != nullptr, local = LocalColor(), turnColor] {
        return TurnText(hasSnapshot ? &snapshot : nullptr, local, turnColor);
    }));
}

// The launch is stored before the scene changes, so the online mode is already in the store when
// the lobby loads.
void OnlineMatchStatusController::ReturnToLobby() {
    scenes::MatchLaunch{scenes::MatchLaunchMode::Online}.Store(GetEngine().GetStore());
    GetEngine().LoadScene(scenes::kLobbySceneName);
}

}  // namespace velmora::presentation
