/*
 * Writes what it is told about one seat onto the parts of its plate. Bind fills the plate or hides
 * it, SetTurn opens or closes the countdown, and SetTimer then moves it along. Connection and bot
 * state share one marker, where the later call wins; microphone and speech share another, where
 * speech wins whatever the order.
 */
#include "match/player_seat_view.hpp"

#include <algorithm>
#include <cmath>

#include "base/text_trim.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"

namespace velmora::presentation {

namespace {

void SetShown(engine::Component* part, bool shown) {
    if (part) part->GetNode().SetActive(shown);
}

bool IsShown(const engine::Component* part) {
    return part && part->GetNode().ActiveSelf();
}

}  // namespace

void PlayerSeatView::Configure(int seatColor, engine::Graphic* frame, engine::Graphic* glow,
                               engine::Text* name, engine::Text* level, engine::Text* timer,
                               engine::Text* mic, engine::Text* connection) {
    color_ = seatColor;
    frame_ = frame;
    glow_ = glow;
    name_ = name;
    level_ = level;
    timer_ = timer;
    mic_ = mic;
    connection_ = connection;
}

// Rounds up so that 0 appears only when the time is gone: 4.2 gives 5, 0.1 gives 1 and -1 gives 0.
std::string PlayerSeatView::WholeSeconds(float seconds) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, seconds))));
}

void PlayerSeatView::Bind(const networking::PlayerSnapshot* player) {
    if (!player) {
        // With no id kept, a status message for the player who sat here no longer reaches this
        // plate.
        userId_.reset();
        GetNode().SetActive(false);
        return;
    }
    GetNode().SetActive(true);
    userId_ = player->userId;
    // The name the player saved comes first; the account's user name stands in for it.
    if (name_) {
        if (!engine::IsBlank(player->displayName)) {
            name_->SetText(engine::Verbatim(player->displayName));
        } else if (engine::IsBlank(player->username)) {
            name_->SetText(engine::Localized("match.player"));
        } else {
            name_->SetText(engine::Verbatim(player->username));
        }
    }
    if (level_) level_->SetText(engine::Localized("match.level", 1));
    SetConnected(player->connected);
    SetBotControlled(player->botControlled);
}

void PlayerSeatView::SetOwn(bool own) {
    if (ownMark_) ownMark_->SetActive(own);
}

void PlayerSeatView::SetTurn(bool active, float seconds) {
    SetShown(glow_, active);
    SetShown(timer_, active);
    // Forgotten so that the label is written again even when the new turn starts on the whole
    // second last shown.
    shownSeconds_.reset();
    if (!timer_) return;
    if (active) {
        ShowSeconds(seconds);
    } else {
        timer_->SetText(std::string());
    }
}

void PlayerSeatView::SetTimer(float seconds) {
    // A call after the turn has closed is ignored, because SetTurn hid the timer.
    if (IsShown(timer_)) ShowSeconds(seconds);
}

// Only a new whole second makes a new label: the countdown is set on every frame.
void PlayerSeatView::ShowSeconds(float seconds) {
    const std::string whole = WholeSeconds(seconds);
    if (shownSeconds_ == whole) return;
    shownSeconds_ = whole;
    timer_->SetText(engine::Localized("common.number", engine::TextArgument::Number(whole)));
}

void PlayerSeatView::SetConnected(bool connected) {
    if (!connection_) return;
    connection_->SetText(engine::Verbatim(connected ? "●" : "○"));
    connection_->SetColor(connected ? ConnectedColor : DisconnectedColor);
}

void PlayerSeatView::SetBotControlled(bool controlled) {
    // False does nothing, so a marker that names a bot changes back only through SetConnected.
    if (!connection_ || !controlled) return;
    connection_->SetText(engine::Localized("match.plate.bot"));
    connection_->SetColor(BotColor);
}

void PlayerSeatView::SetMicrophone(bool enabled) {
    micOpen_ = enabled;
    ShowMicrophone();
}

void PlayerSeatView::SetSpeaking(bool speaking) {
    speaking_ = speaking;
    ShowMicrophone();
}

void PlayerSeatView::ShowMicrophone() {
    if (!mic_) return;
    // The marker's own colour is kept before the speaking colour first replaces it, and is
    // restored when speech ends.
    if (!micColor_) micColor_ = mic_->GetColor();
    const char* key = speaking_ ? "match.mic_speaking" : micOpen_ ? "match.mic" : "match.mic_muted";
    // Compares pointers, not text; a mismatch between equal keys would only set the same label
    // again.
    if (shownMicKey_ != key) {
        shownMicKey_ = key;
        mic_->SetText(engine::Localized(key));
    }
    const engine::Color color = speaking_ ? SpeakingColor : *micColor_;
    if (!(mic_->GetColor() == color)) mic_->SetColor(color);
}

}  // namespace velmora::presentation
