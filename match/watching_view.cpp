/*
 * Holds two overlays for watched matches, each made by a static Build that creates its nodes on
 * the canvas and adds the component to the host. SpectatorBanner takes the draw button's place and
 * leads back to the lobby, while SpectatorCountLabel follows the realtime service's spectator
 * count. Both subscribe in Start and reset the subscription in OnDestroy, so no event reaches a
 * destroyed component.
 */
#include "match/watching_view.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_launch.hpp"
#include "ui/match_palette.hpp"
#include "ui/scene_names.hpp"

namespace velmora::presentation {

using engine::FontStyle;
using engine::Shape;
using engine::TextAnchor;
namespace ui = layout;

SpectatorBanner& SpectatorBanner::Build(engine::Node& canvas, engine::Node& host,
                                        engine::Button* drawButton) {
    // The button is hidden, not removed, and null is accepted when there is none to hide.
    if (drawButton) drawButton->GetNode().SetActive(false);
    engine::Node& banner = ui::Child(canvas, "WatchingBanner", {330, 70, 420, 140});
    // The plate ignores raycasts, so taps on it go to whatever lies beneath.
    ui::Fill(banner, MatchPalette::Plate, Shape::Kind::RoundedRectangle, 40)
        .SetRaycastTarget(false);
    ui::Label(banner, engine::Localized("match.watching"),
              {46, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleCenter});
    engine::Button& back = ui::MakeButton(
        canvas, "WatchingBack", {30, 80, 280, 120}, engine::Localized("match.watching.back"),
        MatchPalette::CardNumber, {40, FontStyle::Bold, {1, 1, 1, 1}});
    return host.AddComponent<SpectatorBanner>(back);
}

void SpectatorBanner::Start() {
    _backSubscription = {back_.OnClick(), [this] {
                             if (!leaving_) StartTask(BackAsync());
                         }};
}

void SpectatorBanner::OnDestroy() {
    _backSubscription.Reset();
}

// Leaving is told to the server when the socket is there; the lobby opens either way.
engine::Task<> SpectatorBanner::BackAsync() {
    // Set before the first suspension, so a second press during the server call starts no second
    // task. It is never cleared, because the scene is about to be replaced.
    leaving_ = true;
    if (auto* game = networking::QuorviGameService::Instance()) {
        try {
            co_await game->LeaveCurrentMatchAsync();
        } catch (const std::exception& error) {
            engine::Log().info("Stopped watching without the server: {}", error.what());
        }
    }
    // Stored before the scene load, so the launch mode is already in place when the lobby starts.
    scenes::MatchLaunch{scenes::MatchLaunchMode::Online}.Store(GetEngine().GetStore());
    GetEngine().LoadScene(scenes::kLobbySceneName);
}

SpectatorCountLabel& SpectatorCountLabel::Build(engine::Node& canvas, engine::Node& host) {
    // Starts under the RULES button, clear of the plates on either side.
    engine::Node& label = ui::Child(canvas, "SpectatorCount", {466, 1574, 270, 40});
    engine::Text& text = ui::Label(
        label, "", {24, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleLeft});
    // The component goes on the host, not on this node, so hiding the label does not deactivate
    // its controller.
    label.SetActive(false);
    return host.AddComponent<SpectatorCountLabel>(label, text);
}

void SpectatorCountLabel::Start() {
    auto* realtime = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (!realtime) return;
    // Later changes come through the event, while the last snapshot supplies a count that arrived
    // before this component started. Without it the label would stay hidden until the next change.
    _countSubscription = {realtime->SpectatorsChanged, [this](int count) { Show(count); }};
    if (const networking::MatchSnapshot* last = realtime->LastSnapshot()) Show(last->spectators);
}

void SpectatorCountLabel::OnDestroy() {
    _countSubscription.Reset();
}

void SpectatorCountLabel::Show(int count) {
    // A count of 3 shows the label; 0 hides it, although the text is still updated.
    label_.SetActive(count > 0);
    text_.SetText(engine::Localized("match.spectators", count));
}

}  // namespace velmora::presentation
