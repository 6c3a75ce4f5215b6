/*
 * Shows short hints on a banner during a match, each once per settings store. Start follows either
 * the local driver or the online match's events, depending on whether a driver was given. Both
 * paths turn a revealed card or a move into an optional hint and meet in Offer, which checks what
 * was already seen, fills in the text and shows the banner. The dismiss button, the back key and
 * the match's end all lead to Dismiss.
 */
#include "match/first_match_hint_controller.hpp"

#include <string>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "match/offline_match_controller.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "settings/seen_notices.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"
#include "ui/rules_card.hpp"

namespace velmora::presentation {

using engine::FontStyle;
using engine::Node;
using engine::Shape;
using engine::TextAnchor;
namespace ui = layout;

FirstMatchHintController& FirstMatchHintController::Build(Node& canvas,
                                                          OfflineMatchController* driver) {
    Views views;
    Node& banner = ui::Child(canvas, "HintBanner", {24, 1756, 1032, 152});
    ui::Fill(banner, MatchPalette::Darker(MatchPalette::Accent, 0.6f),
             Shape::Kind::RoundedRectangle, 30);
    // The text ends at 772 and the button spans 792 to 1008 of the banner's 1032, so long hints
    // wrap beside the button and do not run under it.
    views.text = &ui::Label(ui::Child(banner, "HintText", {28, 0, 744, 152}), "",
                            {30, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleLeft});
    views.text->SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    views.dismissButton = &ui::MakeButton(
        banner, "HintDismiss", {792, 22, 216, 108}, engine::Localized("hint.got_it"),
        MatchPalette::Accent, {32, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    views.banner = &banner;
    banner.SetActive(false);
    // The controller lives on its own node, so hiding the banner does not deactivate the node it
    // runs on.
    return canvas.GetEngine()
        .CreateNode("FirstMatchHints")
        .AddComponent<FirstMatchHintController>(views, driver);
}

void FirstMatchHintController::Start() {
    if (driver_) {
        FollowDriver();
    } else {
        FollowOnlineMatch();
    }
    if (views_.dismissButton)
        dismissSubscription_ = {views_.dismissButton->OnClick(), [this] { Dismiss(); }};
    // The rules card, open over the match, takes the back key for itself.
    backSubscription_ = {GetEngine().BackPressed(), [this] {
                             if (!GetEngine().FindComponent<RulesCard>()) Dismiss();
                         }};
}

void FirstMatchHintController::FollowDriver() {
    // Read once here and used for all later hints, so the driver must have its rules by the time
    // Start runs.
    rules_ = driver_->Rules();
    cardSubscription_ = {driver_->CardRevealed, [this](int roll) { OnLocalCard(roll); }};
    moveSubscription_ = {driver_->MoveStarted,
                         [this](const core::MoveOption& move) { OnLocalMove(move); }};
    resultSubscription_ = {driver_->ResultShown, [this](core::PlayerColor) { Dismiss(); }};
}

void FirstMatchHintController::FollowOnlineMatch() {
    auto* realtime = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (!realtime) return;
    // Asks for the session on each snapshot, so a user id that becomes known later is picked up;
    // without a session an empty id is passed.
    const auto onSnapshot = [this](const networking::MatchSnapshot& snapshot) {
        const auto* game = networking::QuorviGameService::Instance();
        online_.OnSnapshot(snapshot, game && game->Session() ? game->Session()->UserId() : "");
    };
    snapshotSubscription_ = {realtime->SnapshotReceived, onSnapshot};
    // Snapshots and turn changes only inform online_; cards and moves are what can bring a hint.
    turnSubscription_ = {realtime->TurnChanged, [this](const networking::TurnChangedMessage& m) {
                             online_.OnTurnChanged(m);
                         }};
    onlineCardSubscription_ = {
        realtime->CardResultReceived,
        [this](const networking::CardResultMessage& m) { OfferIfAny(online_.OnCard(m)); }};
    onlineMoveSubscription_ = {
        realtime->MoveApplied,
        [this](const networking::MoveAppliedMessage& m) { OfferIfAny(online_.OnMove(m)); }};
    endedSubscription_ = {realtime->MatchEnded,
                          [this](const networking::MatchEndedMessage&) { Dismiss(); }};
    // Catches up with a snapshot that came before the subscription, so that online_ need not wait
    // for the next one.
    if (const networking::MatchSnapshot* last = realtime->LastSnapshot()) onSnapshot(*last);
}

// Resets both sets of subscriptions, though Start fills just one of them; their handlers hold this
// controller's pointer.
void FirstMatchHintController::OnDestroy() {
    cardSubscription_.Reset();
    moveSubscription_.Reset();
    resultSubscription_.Reset();
    snapshotSubscription_.Reset();
    turnSubscription_.Reset();
    onlineCardSubscription_.Reset();
    onlineMoveSubscription_.Reset();
    endedSubscription_.Reset();
    dismissSubscription_.Reset();
    backSubscription_.Reset();
}

void FirstMatchHintController::OnLocalCard(int roll) {
    const core::MatchState* state = driver_->State();
    // Cards turned for a seat that no human plays bring no hint.
    if (!state || !driver_->Setup().IsHumanSeat(state->TurnColor)) return;
    OfferIfAny(HintForCard(*state, rules_, state->TurnColor, roll));
}

void FirstMatchHintController::OnLocalMove(const core::MoveOption& move) {
    // The seat is taken from the move itself, so no match state is needed here.
    if (driver_->Setup().IsHumanSeat(move.Color)) OfferIfAny(HintForMove(rules_, move));
}

void FirstMatchHintController::OfferIfAny(std::optional<FirstMatchHint> hint) {
    if (hint) Offer(*hint);
}

void FirstMatchHintController::Offer(FirstMatchHint hint) {
    settings::SeenNotices seen(GetEngine().GetStore());
    // A hint already seen returns before anything changes, so a banner still open with another
    // hint stays as it is.
    if (seen.Seen(HintName(hint))) return;
    // Marked when shown, not when dismissed: a match left with the banner open does not bring the
    // hint back.
    seen.MarkSeen(HintName(hint));
    shown_ = hint;
    const std::string key(HintName(hint));
    if (views_.text) {
        switch (hint) {
            case FirstMatchHint::LeaveYard:
                views_.text->SetText(engine::Localized(key, rules_.EntryRoll));
                break;
            case FirstMatchHint::ThirdSix:
                // The number of sixes just before the limit: with MaxConsecutiveSixes at 3 the
                // text gets 2.
                views_.text->SetText(engine::Localized(key, rules_.MaxConsecutiveSixes - 1));
                break;
            case FirstMatchHint::SafeCell:
            case FirstMatchHint::ExactFinish:
                views_.text->SetText(engine::Localized(key));
                break;
        }
    }
    if (views_.banner) views_.banner->SetActive(true);
}

// Harmless when no hint is showing, so the match's end and the back key call it without checking.
// The seen mark stays.
void FirstMatchHintController::Dismiss() {
    shown_.reset();
    if (views_.banner) views_.banner->SetActive(false);
}

}  // namespace velmora::presentation
