#include "match/first_match_hint_controller.hpp"

#include <string>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "match/offline_match_controller.hpp"
#include "settings/seen_notices.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"

namespace velmora::presentation {

using engine::FontStyle;
using engine::Node;
using engine::Shape;
using engine::TextAnchor;
namespace ui = layout;

FirstMatchHintController& FirstMatchHintController::Build(Node& canvas,
                                                          OfflineMatchController& driver) {
    Views views;
    Node& banner = ui::Child(canvas, "HintBanner", {24, 1756, 1032, 152});
    ui::Fill(banner, MatchPalette::Darker(MatchPalette::Accent, 0.6f),
             Shape::Kind::RoundedRectangle, 30);
    views.text = &ui::Label(ui::Child(banner, "HintText", {28, 0, 744, 152}), "",
                            {30, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleLeft});
    views.text->SetHorizontalOverflow(engine::HorizontalOverflow::Wrap);
    views.dismissButton = &ui::MakeButton(
        banner, "HintDismiss", {792, 22, 216, 108}, engine::Localized("hint.got_it"),
        MatchPalette::Accent, {32, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
    views.banner = &banner;
    banner.SetActive(false);
    return canvas.GetEngine()
        .CreateNode("FirstMatchHints")
        .AddComponent<FirstMatchHintController>(views, driver);
}

void FirstMatchHintController::Start() {
    cardSubscription_ = {driver_.CardRevealed, [this](int roll) { OnCard(roll); }};
    moveSubscription_ = {driver_.MoveStarted,
                         [this](const core::MoveOption& move) { OnMove(move); }};
    resultSubscription_ = {driver_.ResultShown, [this](core::PlayerColor) { Dismiss(); }};
    if (views_.dismissButton)
        dismissSubscription_ = {views_.dismissButton->OnClick(), [this] { Dismiss(); }};
    backSubscription_ = {GetEngine().BackPressed(), [this] { Dismiss(); }};
}

void FirstMatchHintController::OnDestroy() {
    cardSubscription_.Reset();
    moveSubscription_.Reset();
    resultSubscription_.Reset();
    dismissSubscription_.Reset();
    backSubscription_.Reset();
}

void FirstMatchHintController::OnCard(int roll) {
    const core::MatchState* state = driver_.State();
    if (!state || !driver_.Setup().IsHumanSeat(state->TurnColor)) return;
    if (auto hint = HintForCard(*state, driver_.Rules(), state->TurnColor, roll)) Offer(*hint);
}

void FirstMatchHintController::OnMove(const core::MoveOption& move) {
    if (!driver_.Setup().IsHumanSeat(move.Color)) return;
    if (auto hint = HintForMove(driver_.Rules(), move)) Offer(*hint);
}

void FirstMatchHintController::Offer(FirstMatchHint hint) {
    settings::SeenNotices seen(GetEngine().GetStore());
    if (seen.Seen(HintName(hint))) return;
    seen.MarkSeen(HintName(hint));
    shown_ = hint;
    const core::RulesetConfig& rules = driver_.Rules();
    const std::string key(HintName(hint));
    if (views_.text) {
        switch (hint) {
            case FirstMatchHint::LeaveYard:
                views_.text->SetText(engine::Localized(key, rules.EntryRoll));
                break;
            case FirstMatchHint::ThirdSix:
                views_.text->SetText(engine::Localized(key, rules.MaxConsecutiveSixes - 1));
                break;
            case FirstMatchHint::SafeCell:
            case FirstMatchHint::ExactFinish:
                views_.text->SetText(engine::Localized(key));
                break;
        }
    }
    if (views_.banner) views_.banner->SetActive(true);
}

void FirstMatchHintController::Dismiss() {
    shown_.reset();
    if (views_.banner) views_.banner->SetActive(false);
}

}  // namespace velmora::presentation
