/*
 * Builds a hidden notice bar and shows or hides it as the game service reports the connection slow
 * or normal again. The component holds no state of its own beyond the subscription.
 */
#include "match/slow_connection_notice.hpp"

#include "engine/engine.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"

namespace velmora::presentation {

using engine::FontStyle;
using engine::Shape;
using engine::TextAnchor;
namespace ui = layout;

SlowConnectionNotice& SlowConnectionNotice::Build(engine::Node& canvas, engine::Node& host) {
    // Across the top of the board, under the status line.
    engine::Node& notice = ui::Child(canvas, "SlowConnection", {70, 1466, 940, 84});
    ui::Fill(notice, MatchPalette::CardNumber, Shape::Kind::RoundedRectangle, 30)
        .SetRaycastTarget(false);
    ui::Label(notice, engine::Localized("match.connection_slow"),
              {32, FontStyle::Bold, MatchPalette::Accent, TextAnchor::MiddleCenter});
    // Hidden until Start has asked the service; without a service it stays so.
    notice.SetActive(false);
    return host.AddComponent<SlowConnectionNotice>(notice);
}

void SlowConnectionNotice::Start() {
    auto* game = networking::QuorviGameService::Instance();
    if (!game) return;
    _slowSubscription = {game->ConnectionSlowChanged,
                         [this](bool slow) { notice_.SetActive(slow); }};
    // The event tells only of changes, so a connection that was already slow before Start is read
    // here.
    notice_.SetActive(game->ConnectionSlow());
}

void SlowConnectionNotice::OnDestroy() {
    _slowSubscription.Reset();
}

}  // namespace velmora::presentation
