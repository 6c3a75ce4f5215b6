/*
 * Keeps a dialog's line about the running turn up to date from the HUD's active colour and
 * seconds. Update compares a short key with the last one written and sets the text only when the
 * key differs.
 */
#include "match/dialog_turn_clock.hpp"

#include "engine/engine.hpp"
#include "engine/ui/text.hpp"
#include "match/match_presentation_controller.hpp"
#include "match/player_hud_controller.hpp"
#include "match/player_seat_view.hpp"

namespace velmora::presentation {

void DialogTurnClock::Start() {
    // Without a HUD, Update does nothing; without a presenter, a turn is worded as another
    // player's.
    hud_ = GetEngine().FindComponent<PlayerHudController>();
    presenter_ = GetEngine().FindComponent<MatchPresentationController>();
}

void DialogTurnClock::Update() {
    if (!dialog_.ActiveInHierarchy() || !hud_) return;
    const int active = hud_->ActiveColor();
    const bool own = presenter_ && active >= 0 && active == presenter_->LocalColor();
    const std::string seconds = PlayerSeatView::WholeSeconds(hud_->SecondsRemaining());
    // A new text only for a new whole second (or a new turn): this runs on every frame.
    const std::string shown = active < 0 ? std::string() : (own ? "own:" : "other:") + seconds;
    // The key holds the owner too: "own:12" after "other:12" is written although the seconds are
    // equal.
    if (shown == shown_) return;
    shown_ = shown;
    if (active < 0) {
        text_.SetText(std::string());
        return;
    }
    text_.SetText(engine::Localized(own ? "match.dialog.your_turn_left" : "match.dialog.turn_left",
                                    engine::TextArgument::Number(seconds)));
}

}  // namespace velmora::presentation
