/*
 * Builds what an online match adds to the scene's canvas and wires it together. The match
 * controllers go on one separate node that stays inactive until the last step, while the reconnect
 * controller has a node of its own. A spectator gets a banner where a player gets surrender, voice
 * and chat. Later siblings on the canvas are drawn above earlier ones, so the build order decides
 * what covers what: the result panel is raised after both branches, and the reconnect overlay sits
 * on another canvas altogether.
 */
#include "match/online_match_setup.hpp"

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/widgets.hpp"
#include "match/confirm_panel.hpp"
#include "match/dialog_turn_clock.hpp"
#include "match/match_chat_scene.hpp"
#include "match/match_presentation_controller.hpp"
#include "match/match_scene_views.hpp"
#include "match/online_match_status_controller.hpp"
#include "match/player_hud_controller.hpp"
#include "match/reconnect_overlay_controller.hpp"
#include "match/slow_connection_notice.hpp"
#include "match/surrender_controller.hpp"
#include "match/voice_controls_setup.hpp"
#include "match/watching_view.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"
#include "ui/pawn_piece.hpp"
#include "ui/safe_area_fitter.hpp"
#include "ui/window_dim.hpp"

namespace velmora::presentation {

using engine::Color;
using engine::FontStyle;
using engine::Node;
using engine::Shape;
using engine::TextAnchor;
namespace ui = layout;

namespace {

constexpr int kReconnectSortOrder = 500;
const Color kSurrenderColor{0.62f, 0.2f, 0.22f, 1};
const Color kDim{0.02f, 0.03f, 0.07f, 0.78f};

ConfirmViews BuildSurrender(Node& canvas) {
    return BuildConfirmButton(canvas, {30, 80, 280, 120},
                              {"Surrender", "match.surrender", "match.surrender.question",
                               "match.surrender.hint", "match.surrender", "match.keep_playing"},
                              kSurrenderColor);
}

// A canvas of its own above the match, so that it covers the board and takes every touch.
void BuildReconnectOverlay(engine::Engine& engine) {
    // The controller gets its own node outside the overlay, so hiding the overlay does not
    // deactivate the component that is handed it.
    Node& controller = engine.CreateNode("ReconnectOverlayController");
    Node& canvas =
        engine::widgets::MakeCanvas(engine, "ReconnectCanvas", kReconnectSortOrder).GetNode();
    canvas.Rect().Stretch();
    Node& overlay = ui::Cover(canvas, "ReconnectOverlay");
    // The dim goes on the full overlay and not on the SafeArea child, so fitting that child does
    // not shrink the darkened area.
    AddWindowDim(overlay, kDim);
    Node& safe = ui::Cover(overlay, "SafeArea");
    safe.AddComponent<SafeAreaFitter>();
    Node& box = ui::Child(safe, "Box", {140, 800, 800, 320});
    ui::Fill(box, MatchPalette::Plate, Shape::Kind::RoundedRectangle, 44).SetRaycastTarget(false);
    ReconnectOverlayController::Views views;
    views.overlay = &overlay;
    views.messageText =
        &ui::Label(ui::Child(box, "Message", {20, 170, 760, 120}), "",
                   {56, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    Node& marks = ui::Child(box, "WaitingMarks", {0, 0, 800, 170});
    // One pawn per seat colour, 80 apart: they start at x 250, 330, 410 and 490, and the last ends
    // at 550, which leaves 250 free on both sides of the 800 wide box.
    for (int i = 0; i < 4; ++i) {
        Node& pawn = ui::Child(marks, "Pawn", {250 + 80.0f * i, 70, 60, 60});
        auto& piece = pawn.AddComponent<PawnPiece>();
        piece.SetColor(MatchPalette::Seat(core::ColorFromInt(i)));
        piece.SetRaycastTarget(false);
    }
    // Shares its rectangle with the waiting marks, so the two are alternatives and would overlap
    // if shown together; the actions start hidden.
    Node& actions = ui::Child(box, "ReconnectActions", {0, 0, 800, 170});
    const ui::TextStyle label{44, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter};
    views.retryButton =
        &ui::MakeButton(actions, "RetryButton", {40, 40, 350, 130},
                        engine::Localized("reconnect.retry"), MatchPalette::Accent, label);
    views.leaveButton = &ui::MakeButton(actions, "LeaveButton", {410, 40, 350, 130},
                                        engine::Localized("match.leave"), kSurrenderColor, label);
    views.waitingMarks = &marks;
    views.actions = &actions;
    actions.SetActive(false);
    overlay.SetActive(false);
    // Added last, because this node is not held inactive as the OnlineMatch node is: the view
    // pointers must be complete before the component gets them.
    controller.AddComponent<ReconnectOverlayController>(views);
}

}  // namespace

void AddOnlineMatchComponents(Node& canvas, const MatchSceneViews& views) {
    engine::Engine& engine = canvas.GetEngine();
    // Inactive while wired, so that every component wakes with its views in place.
    Node& online = engine.CreateNode("OnlineMatch");
    online.SetActive(false);
    online.AddComponent<MatchPresentationController>(views);
    online.AddComponent<PlayerHudController>().Configure(views.seats);
    online.AddComponent<OnlineMatchStatusController>(views);
    SpectatorCountLabel::Build(canvas, online);
    SlowConnectionNotice::Build(canvas, online);
    // Without a game service the match is set up as for a seated player.
    const auto* game = networking::QuorviGameService::Instance();
    if (game && game->Spectating()) {
        // Read-only: no card to draw, no surrender, chat or voice.
        SpectatorBanner::Build(canvas, online, views.cardButton);
    } else {
        const ConfirmViews surrender = BuildSurrender(canvas);
        online.AddComponent<SurrenderController>(surrender);
        online.AddComponent<DialogTurnClock>(*surrender.confirmPanel, *surrender.clockText);
        AddVoiceControls(canvas, online, views);
        // The chat's panel covers the voice controls while it is open.
        BuildMatchChat(canvas);
        // So does the surrender question, and the chat button too.
        surrender.confirmPanel->SetSiblingIndex(static_cast<int>(canvas.ChildCount()));
    }
    // The result covers the chat and voice buttons too: it is drawn, and takes taps, above them.
    if (views.resultPanel)
        views.resultPanel->SetSiblingIndex(static_cast<int>(canvas.ChildCount()));
    BuildReconnectOverlay(engine);
    // Wakes the components added above together, so anything new on this node belongs before this
    // line.
    online.SetActive(true);
}

}  // namespace velmora::presentation
