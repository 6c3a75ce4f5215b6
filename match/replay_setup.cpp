#include "match/replay_setup.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "match/replay_match_controller.hpp"
#include "match/replay_scrub_bar.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"

namespace velmora::presentation {

using engine::FontStyle;
using engine::Node;
namespace ui = layout;

namespace {

engine::Button& ControlButton(Node& canvas, const char* name, engine::RectF frame,
                              const char* labelKey, engine::Color fill) {
    return ui::MakeButton(canvas, name, frame, engine::Localized(labelKey), fill,
                          {30, FontStyle::Bold, {1, 1, 1, 1}});
}

engine::Text* LabelOf(engine::Button& button) {
    Node* label = button.GetNode().Find("Label");
    return label ? label->GetComponent<engine::Text>() : nullptr;
}

ReplayControlViews BuildControls(Node& canvas) {
    ReplayControlViews controls;
    // One block for the wide layout, in the strip of the card button.
    Node& strip = ui::Child(canvas, "ReplayControls", {0, 0, 1080, 300});
    const engine::Color back{0.3f, 0.34f, 0.44f, 1};
    controls.leave =
        &ControlButton(strip, "ReplayLeave", {30, 140, 190, 100}, "replay.leave", back);
    controls.stepBack = &ControlButton(strip, "ReplayStepBack", {235, 140, 190, 100},
                                       "replay.step_back", MatchPalette::CardBack);
    controls.play = &ControlButton(strip, "ReplayPlay", {440, 140, 200, 100}, "replay.play",
                                   MatchPalette::Accent);
    controls.playLabel = LabelOf(*controls.play);
    controls.stepForward = &ControlButton(strip, "ReplayStepForward", {655, 140, 190, 100},
                                          "replay.step_forward", MatchPalette::CardBack);
    controls.speed =
        &ControlButton(strip, "ReplaySpeed", {860, 140, 190, 100}, "replay.play", back);
    controls.speedLabel = LabelOf(*controls.speed);
    controls.scrub =
        &ReplayScrubBar::Build(ui::Child(strip, "ReplayScrub", {58, 40, 964, 76}), 964, 76);
    return controls;
}

// The result shows over the board, where the match has ended, and lets the pointer through to
// the controls below it, so that the replay can be stepped back from its end.
void RaiseResultOverBoard(Node* resultPanel) {
    if (!resultPanel) return;
    if (auto* cover = resultPanel->GetComponent<engine::Graphic>()) cover->SetRaycastTarget(false);
    if (Node* rim = resultPanel->Find("Rim")) {
        rim->Rect().SetAnchoredPosition({rim->Rect().AnchoredPosition().x, 900});
    }
}

}  // namespace

void AddReplay(Node& canvas, MatchSceneViews views, const std::string& record) {
    networking::MatchReplayResponse replay;
    try {
        replay = networking::ParseBody<networking::MatchReplayResponse>(record);
    } catch (const std::exception& error) {
        // The lobby wrote it; an empty replay then shows only its end and the way back.
        engine::Log().error("The replay cannot be read: {}", error.what());
        replay = {};
    }
    const ReplayControlViews controls = BuildControls(canvas);
    RaiseResultOverBoard(views.resultPanel);
    canvas.GetEngine()
        .CreateNode("ReplayDriver")
        .AddComponent<ReplayMatchController>(std::move(views), controls, std::move(replay));
}

}  // namespace velmora::presentation
