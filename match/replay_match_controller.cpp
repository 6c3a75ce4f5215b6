/*
 * Start rebuilds the stored match into a timeline with one state per card, and shown_ says how
 * many of those cards are on view. The buttons, the scrub bar and the timer in Update change
 * shown_, playing_ or speedIndex_ and then come to Show, which draws the pawns, labels and result
 * from those values. Nothing is undone or carried over between two states, so a step back works
 * like a step forward or a long jump. Only the turning card runs over several frames, and Update
 * keeps asking for it.
 */
#include "match/replay_match_controller.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/localization/localization.hpp"
#include "engine/scene/node.hpp"
#include "engine/time/game_time.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "match/board_art.hpp"
#include "match/card_flip_animator.hpp"
#include "match/online_match_status_controller.hpp"
#include "match/pawn_view.hpp"
#include "match/player_seat_view.hpp"
#include "match/replay_scrub_bar.hpp"
#include "protocol/card_sequence/stored_match_check.hpp"
#include "ui/match_launch.hpp"
#include "ui/scene_names.hpp"

namespace velmora::presentation {

namespace {

// Indexed by the stored colour number, 0 to 3.
constexpr const char* kColorKeys[] = {"match.card_record.red", "match.card_record.green",
                                      "match.card_record.yellow", "match.card_record.blue"};
// A card turned while stepping by hand or scrubbing.
constexpr float kQuickTurnSeconds = 0.12f;

// The number comes from stored data, so one outside the table gets the "unknown" text instead of a
// read past its end.
std::string ColorName(int color) {
    return engine::Tr(color >= 0 && color < 4 ? kColorKeys[color] : "match.color.unknown");
}

// A match recorded on this device has no committed sequence to check.
bool RecordedHere(const networking::MatchReplayResponse& replay) {
    return replay.match.cardCommitment.empty();
}

}  // namespace

ReplayMatchController::ReplayMatchController(MatchSceneViews views, ReplayControlViews controls,
                                             networking::MatchReplayResponse replay)
    : views_(std::move(views)), controls_(controls), replay_(std::move(replay)) {}

// The timeline comes first, because CardCount and ShownState read it and the closing Show needs
// both. With an empty timeline, shown_ and CardCount are both 0, so that Show opens the result at
// once.
void ReplayMatchController::Start() {
    timeline_ = networking::ReplayMatchTurns(replay_.match);
    local_ = RecordedHere(replay_);
    if (local_) {
        // No check is run for a local match, but its cards still go into the record, because
        // ShowResult lists them from check_.
        check_.Result = networking::CardCheckResult::Outcome::Unverifiable;
        check_.Message = engine::Tr("replay.local_cards");
        for (const networking::ExportedCard& card : replay_.match.cards) {
            check_.Record.Add(card.color, card.value);
        }
    } else {
        check_ = networking::VerifyMatch(replay_.match);
    }
    if (views_.cardButton) views_.cardButton->GetNode().SetActive(false);
    std::array<bool, core::kColorCount> inPlay{};
    for (const networking::ExportedSeat& seat : replay_.match.seats) {
        // Seat colours are stored data too, so the range is checked before one is used as an
        // index.
        if (seat.color >= 0 && seat.color < core::kColorCount) inPlay[seat.color] = true;
    }
    if (views_.boardView) views_.boardView->SetColorsInPlay(inPlay);
    board_.Clear();
    for (PawnView* view : views_.pawns) {
        if (!view) continue;
        view->GetNode().SetActive(inPlay[core::ToInt(view->Color())]);
        // The two callbacks do nothing: the board serves here to find a pawn's view by colour and
        // index, as Show does.
        board_.Add(
            *view, [](PawnView&) {}, [](PawnView&) {});
        view->SetSelectable(false);
    }
    BindSeats();
    // Binds a button to a method and keeps the subscription in buttons_, which OnDestroy clears.
    // Views without that button are skipped.
    const auto on = [this](engine::Button* button, void (ReplayMatchController::*act)()) {
        if (button) buttons_.emplace_back(button->OnClick(), [this, act] { (this->*act)(); });
    };
    on(controls_.play, &ReplayMatchController::TogglePlay);
    on(controls_.stepBack, &ReplayMatchController::StepBack);
    on(controls_.stepForward, &ReplayMatchController::StepForward);
    on(controls_.speed, &ReplayMatchController::CycleSpeed);
    on(controls_.leave, &ReplayMatchController::ReturnToLobby);
    on(views_.resultBackButton, &ReplayMatchController::ReturnToLobby);
    if (controls_.scrub) {
        scrubbed_ = engine::EventSubscription<float>(controls_.scrub->Scrubbed, [this](float f) {
            Pause();
            // The fraction is rounded to the nearest whole card: with 10 cards, 0.26 gives 2.6 and
            // so card 3. Pausing first keeps playback from moving on under the pointer.
            SeekTo(static_cast<int>(std::lround(f * static_cast<float>(CardCount()))));
        });
    }
    Show();
}

void ReplayMatchController::OnDestroy() {
    board_.Clear();
    buttons_.clear();
}

void ReplayMatchController::BindSeats() {
    for (PlayerSeatView* seat : views_.seats) {
        if (!seat) continue;
        // Seats are matched to players by colour, not by their order in either list. A colour
        // nobody played is bound to null.
        const auto player = std::find_if(
            replay_.summary.players.begin(), replay_.summary.players.end(),
            [&](const networking::HistoryPlayer& p) { return p.color == seat->Color(); });
        if (player == replay_.summary.players.end()) {
            seat->Bind(nullptr);
            continue;
        }
        // The seat view takes the snapshot type of a live match, so one is filled from the history
        // entry, with connected fixed to true.
        networking::PlayerSnapshot snapshot{.userId = player->userId,
                                            .username = player->name,
                                            .color = player->color,
                                            .team = player->team,
                                            .connected = true,
                                            .botControlled = player->bot};
        seat->Bind(&snapshot);
    }
}

void ReplayMatchController::Play() {
    // Play at the end starts over. The seek has to come before playing_ is set, because SeekTo
    // clears the flag when card 0 is also the last.
    if (shown_ >= CardCount()) SeekTo(0);
    playing_ = true;
    // The wait shrinks with the speed: at x4 it is 1.2 / 4 = 0.3 seconds.
    nextCardAt_ = GetEngine().GetTime().RealTime() + SecondsPerCard / Speed();
    Show();
}

void ReplayMatchController::Pause() {
    playing_ = false;
    Show();
}

void ReplayMatchController::TogglePlay() {
    if (playing_) {
        Pause();
    } else {
        Play();
    }
}

// Does not pause, because Update moves playback on through it. Pressed by hand during play, it
// skips one card ahead and the running wait stays as it was.
void ReplayMatchController::StepForward() {
    SeekTo(shown_ + 1);
}

void ReplayMatchController::StepBack() {
    Pause();
    SeekTo(shown_ - 1);
}

void ReplayMatchController::SeekTo(int cards) {
    // Steps past either end are held here: with 40 cards, 41 becomes 40 and -1 becomes 0. Reaching
    // the end stops playback before Show runs, and Show opens the result only when playing_ is
    // false.
    shown_ = std::clamp(cards, 0, CardCount());
    if (shown_ == CardCount()) playing_ = false;
    Show();
}

void ReplayMatchController::CycleSpeed() {
    // Goes 1, 2, 4, 8 and back to 1. A wait already running keeps its length; the new speed counts
    // from the next card.
    speedIndex_ = (speedIndex_ + 1) % std::size(Speeds);
    Show();
}

const core::MatchState& ReplayMatchController::ShownState() const {
    // steps[i] holds the match after card i + 1, so shown_ = 3 reads steps[2]. Zero has no step
    // and reads the start state.
    return shown_ == 0 ? timeline_.start
                       : timeline_.steps[static_cast<std::size_t>(shown_ - 1)].state;
}

std::optional<networking::ExportedCard> ReplayMatchController::ShownCard() const {
    if (shown_ == 0) return std::nullopt;
    return timeline_.steps[static_cast<std::size_t>(shown_ - 1)].card;
}

void ReplayMatchController::Update() {
    if (playing_ && GetEngine().GetTime().RealTime() >= nextCardAt_) {
        // Counted from now and not from the missed time, so a long frame delays the replay instead
        // of making several cards rush by.
        nextCardAt_ = GetEngine().GetTime().RealTime() + SecondsPerCard / Speed();
        StepForward();
    }
    // A card asked for while the last was still turning is turned once that one ends.
    ShowCard();
}

void ReplayMatchController::Show() {
    if (views_.boardRect) {
        for (const core::PawnState& pawn : ShownState().Pawns) {
            // Pawns are placed straight at their progress without walking, which lets any jump
            // through the timeline use the same code.
            if (PawnView* view = board_.View(pawn.Color, pawn.Index)) {
                view->Snap(views_.boardRect->Rect(), pawn.Progress);
            }
        }
    }
    ShowCard();
    ShowStatus();
    if (controls_.playLabel) {
        controls_.playLabel->SetText(engine::Localized(playing_ ? "replay.pause" : "replay.play"));
    }
    if (controls_.speedLabel)
        controls_.speedLabel->SetText(engine::Localized("replay.speed", Speed()));
    if (controls_.stepBack) controls_.stepBack->SetInteractable(shown_ > 0);
    if (controls_.stepForward) controls_.stepForward->SetInteractable(shown_ < CardCount());
    if (controls_.scrub) {
        // An empty replay would divide by zero, so it gets 0. SetFraction raises no Scrubbed
        // event, so a seek that came from the bar does not start another.
        controls_.scrub->SetFraction(
            CardCount() == 0 ? 0 : static_cast<float>(shown_) / static_cast<float>(CardCount()));
    }
    ShowResult(shown_ == CardCount() && !playing_);
}

void ReplayMatchController::ShowCard() {
    const std::optional<networking::ExportedCard> card = ShownCard();
    const int wanted = card ? card->value : 0;
    if (views_.noMoveBadge) {
        // The step is read only if there is a card; at shown_ = 0 the index would wrap around to a
        // huge number.
        views_.noMoveBadge->SetActive(card &&
                                      !timeline_.steps[static_cast<std::size_t>(shown_ - 1)].move);
    }
    CardFlipAnimator* animator = views_.cardAnimator;
    // A card of the same value as the one on view is not turned again, and at the start the view
    // is left alone. While a turn runs, the request is dropped and Update repeats it, so fast
    // scrubbing goes straight to the latest card.
    if (!animator || wanted == cardOnView_ || wanted == 0 || animator->IsPlaying()) return;
    // In play a turn takes at most 80% of the time per card, so it ends before the next is due: at
    // x8, 1.2 / 8 * 0.8 = 0.12 seconds.
    animator->duration = playing_ ? std::min(CardFlipAnimator::DefaultDuration,
                                             static_cast<float>(SecondsPerCard / Speed()) * 0.8f)
                                  : kQuickTurnSeconds;
    cardOnView_ = wanted;
    animator->Play(wanted, [] {});
}

void ReplayMatchController::ShowStatus() {
    if (!views_.modeStatusText) return;
    const std::optional<networking::ExportedCard> card = ShownCard();
    if (!card) {
        views_.modeStatusText->SetText(engine::Localized("replay.status.start", CardCount()));
        return;
    }
    views_.modeStatusText->SetText(
        engine::LocalText([card = *card, shown = shown_, count = CardCount()] {
            return engine::Tr("replay.status", shown, count,
                              engine::Tr("replay.card", ColorName(card.color), card.value));
        }));
}

void ReplayMatchController::ShowResult(bool shown) {
    if (views_.resultPanel) views_.resultPanel->SetActive(shown);
    // The texts are filled only when the panel opens.
    if (!shown) return;
    std::string winners;
    for (const networking::HistoryPlayer& player : replay_.summary.players) {
        if (!player.won) continue;
        if (!winners.empty()) winners += ", ";
        winners += player.name;
    }
    if (views_.resultText) {
        // Several winners, as in a team match, are joined with commas. A match without any is
        // reported as abandoned.
        views_.resultText->SetText(winners.empty()
                                       ? engine::Localized("replay.result.abandoned")
                                       : engine::Localized("replay.result.winner", winners));
    }
    if (views_.cardCheckVerdict) {
        views_.cardCheckVerdict->SetText(engine::LocalText([check = check_, local = local_] {
            // The local message was already translated in Start; an online match gets the wording
            // that live matches use.
            return local ? check.Message : OnlineMatchStatusController::CardVerdictText(check);
        }));
    }
    if (views_.cardRecordText) {
        views_.cardRecordText->SetText(engine::LocalText(
            [check = check_] { return OnlineMatchStatusController::CardRecordText(&check); }));
    }
}

void ReplayMatchController::ReturnToLobby() {
    // Stored before the scene change is asked for, and as Online for a local match too.
    scenes::MatchLaunch{scenes::MatchLaunchMode::Online}.Store(GetEngine().GetStore());
    GetEngine().LoadScene(scenes::kLobbySceneName);
}

}  // namespace velmora::presentation
