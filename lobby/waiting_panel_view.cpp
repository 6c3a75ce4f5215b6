/*
 * Switches one waiting panel between searching for a match and waiting in a room. ShowSearch notes
 * the start time and sets searching_, which lets Update advance the waited time; ShowRoom clears
 * it and brings back the copy and invite buttons. Views that are not set are skipped.
 */
#include "lobby/waiting_panel_view.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/ui/text.hpp"

namespace velmora::lobby {

engine::LocalText WaitingPanelView::WaitedText(double seconds) {
    // Negative times count as 0 and fractions are dropped: 65.9 becomes 65, shown as 1 minute and
    // "05" seconds.
    const int whole = static_cast<int>(std::floor(std::max(0.0, seconds)));
    return engine::Localized("lobby.waited", whole / 60,
                             engine::TextArgument::Number(fmt::format("{:02}", whole % 60)));
}

void WaitingPanelView::ShowSearch(const std::string& modeKey, int players) {
    searching_ = true;
    startedAt_ = GetEngine().GetTime().RealTime();
    if (views_.title) views_.title->SetText(engine::Localized(SearchTitleKey));
    if (views_.copyButton) views_.copyButton->SetActive(false);
    if (views_.inviteButton) views_.inviteButton->SetActive(false);
    if (views_.searchInfo) views_.searchInfo->SetActive(true);
    if (views_.modeText) views_.modeText->SetText(engine::Localized(modeKey));
    // Matches the label set next, so Update leaves it alone until the first full second.
    shownSeconds_ = 0;
    if (views_.waitedText) views_.waitedText->SetText(WaitedText(0));
    // Starts at 1, which counts the waiting player.
    SetPlayersFound(1, players);
}

void WaitingPanelView::ShowRoom(int players) {
    searching_ = false;
    if (views_.title) views_.title->SetText(engine::Localized(RoomTitleKey));
    if (views_.copyButton) views_.copyButton->SetActive(true);
    if (views_.inviteButton) views_.inviteButton->SetActive(true);
    if (views_.searchInfo) views_.searchInfo->SetActive(false);
    SetPlayersFound(1, players);
}

void WaitingPanelView::SetPlayersFound(int found, int players) {
    players_ = players;
    // Without a positive player count the old text stays, though the count is still stored.
    if (views_.foundText && players > 0)
        views_.foundText->SetText(engine::Localized("lobby.players_found", found, players));
}

void WaitingPanelView::Update() {
    if (!searching_ || !views_.waitedText) return;
    // A new label only when the shown second changes.
    const double seconds = GetEngine().GetTime().RealTime() - startedAt_;
    // Rounded as in WaitedText, so the label changes exactly when this number does.
    const int whole = static_cast<int>(std::floor(std::max(0.0, seconds)));
    if (whole == shownSeconds_) return;
    shownSeconds_ = whole;
    views_.waitedText->SetText(WaitedText(seconds));
}

}  // namespace velmora::lobby
