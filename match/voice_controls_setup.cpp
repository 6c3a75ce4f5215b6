/*
 * Builds the voice bar with its microphone, hold-to-talk and speaker controls, plus a mute toggle
 * on each occupied plate, and collects pointers to them in one Views value. That value is moved
 * into a VoiceMatchController on the host, which runs the controls from then on. The controller
 * has to exist before the talk node's PushToTalkButton is configured, because that component
 * forwards pointer events to it.
 */
#include "match/voice_controls_setup.hpp"

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "match/match_scene_views.hpp"
#include "match/player_seat_view.hpp"
#include "match/voice_match_controller.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"

namespace velmora::presentation {

using engine::FontStyle;
using engine::Node;
using engine::TextAnchor;
namespace ui = layout;

namespace {

const engine::Color kVoiceColor{0.2f, 0.42f, 0.7f, 1};
const engine::Color kTalkColor{0.18f, 0.55f, 0.38f, 1};
// Gives the seat toggles a tap area without covering the microphone marker on the plate.
const engine::Color kSeeThrough{0, 0, 0, 0};

}  // namespace

void AddVoiceControls(Node& canvas, Node& host, const MatchSceneViews& views) {
    VoiceMatchController::Views controls;
    const ui::TextStyle label{26, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter};
    // The bottom right corner, beside DRAW CARD and below the yellow plate.
    Node& bar = ui::Child(canvas, "VoiceControls", {770, 40, 290, 230});
    controls.bar = &bar;
    controls.resultPanel = views.resultPanel;
    controls.micButton = &ui::MakeButton(bar, "MicButton", {0, 100, 290, 84},
                                         engine::Localized("voice.mic_off"), kVoiceColor, label);
    // The result of FindChild is used at once, so the made button must have a child named exactly
    // "Label".
    controls.micLabel =
        controls.micButton->GetNode().FindChild("Label")->GetComponent<engine::Text>();
    // Not a Button: its press and release must reach the hold-to-talk handlers.
    Node& talk = ui::Child(bar, "TalkButton", {0, 0, 125, 84});
    ui::Fill(talk, kTalkColor, engine::Shape::Kind::RoundedRectangle, 84 * 0.28f);
    ui::Label(ui::Cover(talk, "Label"), engine::Localized("voice.hold"), label);
    controls.talkButton = &talk;
    // Hold-to-talk spans 0 to 125 and this button 135 to 290, which leaves a gap of 10 and fills
    // the bar's width of 290.
    controls.muteAllButton =
        &ui::MakeButton(bar, "SpeakerButton", {135, 0, 155, 84}, engine::Localized("voice.speaker"),
                        kVoiceColor, label);
    controls.voiceStatus =
        &ui::Label(ui::Child(bar, "VoiceStatus", {0, 190, 290, 40}), engine::Localized("voice.off"),
                   {24, FontStyle::Bold, MatchPalette::MutedText, TextAnchor::MiddleCenter});
    controls.seats = views.seats;
    for (PlayerSeatView* seat : views.seats) {
        engine::Button* toggle = nullptr;
        if (seat) {
            toggle = &ui::MakeButton(seat->GetNode(), "MicToggle", {290, 122, 124, 46}, "",
                                     kSeeThrough, label);
        }
        // A missing seat view still adds a null, so index i means the same seat in both lists; the
        // controller mutes by that index.
        controls.seatMuteButtons.push_back(toggle);
    }
    auto& controller = host.AddComponent<VoiceMatchController>(std::move(controls));
    talk.AddComponent<PushToTalkButton>().Configure(&controller);
}

}  // namespace velmora::presentation
