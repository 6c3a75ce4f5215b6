#include "match/player_seat_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/base/text_trim.hpp"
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

std::string PlayerSeatView::WholeSeconds(float seconds) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, seconds))));
}

void PlayerSeatView::Bind(const networking::PlayerSnapshot* player) {
    if (!player) {
        userId_.reset();
        GetNode().SetActive(false);
        return;
    }
    GetNode().SetActive(true);
    userId_ = player->userId;
    // The name the player saved comes first; the account's user name stands in for it.
    if (name_) {
        if (!engine::IsBlank(player->displayName)) {
            name_->SetText(player->displayName);
        } else {
            name_->SetText(engine::IsBlank(player->username) ? "PLAYER" : player->username);
        }
    }
    if (level_) level_->SetText("LV 1");
    SetConnected(player->connected);
    SetBotControlled(player->botControlled);
}

void PlayerSeatView::SetTurn(bool active, float seconds) {
    SetShown(glow_, active);
    SetShown(timer_, active);
    if (timer_) timer_->SetText(active ? WholeSeconds(seconds) : "");
}

void PlayerSeatView::SetTimer(float seconds) {
    if (IsShown(timer_)) timer_->SetText(WholeSeconds(seconds));
}

void PlayerSeatView::SetConnected(bool connected) {
    if (!connection_) return;
    connection_->SetText(connected ? "●" : "○");
    connection_->SetColor(connected ? ConnectedColor : DisconnectedColor);
}

void PlayerSeatView::SetBotControlled(bool controlled) {
    if (!connection_ || !controlled) return;
    connection_->SetText("BOT");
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
    if (!micColor_) micColor_ = mic_->GetColor();
    const std::string text = speaking_ ? "● MIC" : micOpen_ ? "MIC" : "MUTE";
    if (mic_->GetText() != text) mic_->SetText(text);
    const engine::Color color = speaking_ ? SpeakingColor : *micColor_;
    if (!(mic_->GetColor() == color)) mic_->SetColor(color);
}

}  // namespace velmora::presentation
