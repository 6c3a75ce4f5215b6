/*
 * Builds the settings window in code and edits a private copy of the settings. Open loads the copy
 * from SettingsService, the controls change it, and SaveAll hands it back; closing without saving
 * leaves the service untouched, and the next Open reloads from it. Switch states live in the
 * toggles themselves, the other values in members. Each change ends in Refresh, which rewrites the
 * value texts.
 */
#include "settings/settings_screen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/toggle.hpp"
#include "settings/settings_service.hpp"
#include "ui/frame_layout.hpp"
#include "ui/window_dim.hpp"

namespace velmora::settings {

using engine::Color;
using engine::FontStyle;
using engine::Localized;
using engine::Node;
using engine::RectF;
using engine::Shape;
using engine::TextAnchor;
namespace ui = layout;

namespace {

// The position is the switch's index. Open's `values` and the arguments in SaveAll follow the same
// order, so a new or moved switch has to change in all three places.
constexpr const char* kSwitchLabels[SettingsScreen::SwitchCount] = {
    "settings.sound",      "settings.music",        "settings.voice_chat",
    "settings.open_mic",   "settings.push_to_talk", "settings.team_voice_only",
    "settings.vibration",  "settings.data_saver",   "settings.wifi_only",
    "settings.color_blind"};
// Indexed by the graphics quality number, 0 to 2; CycleGraphics and Refresh repeat that range in
// their clamps.
constexpr const char* kGraphicsNames[] = {"settings.graphics.low", "settings.graphics.medium",
                                          "settings.graphics.high"};
constexpr const char* kTextSizeNames[] = {"settings.text_size.normal", "settings.text_size.large"};

constexpr Color kPanel{0.130f, 0.170f, 0.270f, 1};
constexpr Color kRow{0.170f, 0.215f, 0.330f, 1};
constexpr Color kAccent{0.980f, 0.560f, 0.180f, 1};
constexpr Color kMuted{0.620f, 0.670f, 0.780f, 1};
constexpr Color kOff{0.300f, 0.340f, 0.440f, 1};
constexpr float kPanelWidth = 960;
constexpr float kRowHeight = 72;
constexpr float kRowGap = 6;
constexpr float kRowsTop = 1390;
// Buttons and switches stand this far above their row's foot.
constexpr float kInRow = 4;

const ui::TextStyle kRowLabel{
    32, FontStyle::Bold, {0.96f, 0.96f, 0.98f, 1}, TextAnchor::MiddleLeft};
const ui::TextStyle kValue{32, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter};

// Rows are placed downwards from kRowsTop, 78 units apart, with y counted from the panel's foot.
// Row 0 spans 1318 to 1390 and row 14 spans 226 to 298, just above the status line, which ends at
// 222. A row 15 would reach down to 148 and cover it.
Node& Row(Node& panel, int index, const char* label) {
    const float top = kRowsTop - static_cast<float>(index) * (kRowHeight + kRowGap);
    Node& row = ui::Child(panel, std::string("Row") + std::to_string(index),
                          {40, top - kRowHeight, kPanelWidth - 80, kRowHeight});
    ui::Fill(row, kRow, Shape::Kind::RoundedRectangle, 20).SetRaycastTarget(false);
    ui::Label(ui::Child(row, "Label", {28, 0, 560, kRowHeight}), Localized(label), kRowLabel);
    return row;
}

// Rows 0 to 8 hold the first nine switches; the steppers and cyclers take rows 9 to 12, the
// colour-blind switch row 13 and the text size row 14.
int SwitchRow(int index) {
    return index < SettingsScreen::ColorBlindSwitch ? index : 13;
}

// Rounds instead of cutting off, so a value that repeated float steps left at 0.6999 still shows
// as 70.
engine::LocalText Percent(float value) {
    return Localized("settings.percent", static_cast<int>(std::lround(value * 100)));
}

}  // namespace

// Creates the whole window under `parent` and returns it hidden. The value texts start empty and
// are filled when Open calls Refresh.
SettingsScreen& SettingsScreen::Build(Node& parent) {
    Node& overlay = ui::Cover(parent, "SettingsScreen");
    presentation::AddWindowDim(overlay, Color{0.02f, 0.03f, 0.07f, 0.8f});
    SettingsScreen& screen = overlay.AddComponent<SettingsScreen>();
    Node& panel = ui::Child(overlay, "Panel", {60, 190, kPanelWidth, 1540});
    ui::Fill(panel, kPanel, Shape::Kind::RoundedRectangle, 44);
    ui::Label(ui::Child(panel, "Title", {0, 1400, kPanelWidth, 110}), Localized("settings.title"),
              {60, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});

    for (int i = 0; i < SwitchCount; ++i) {
        Node& row = Row(panel, SwitchRow(i), kSwitchLabels[i]);
        // Row width 880 less 150 puts the switch at 730 to 854. The steppers and cyclers also end
        // at 854, which keeps the right edges in line.
        Node& box = ui::Child(row, "Switch", {kPanelWidth - 80 - 150, kInRow + 2, 124, 60});
        engine::Graphic& track = ui::Fill(box, kOff, Shape::Kind::RoundedRectangle, 30);
        Node& knob = ui::Child(box, "On", {0, 0, 124, 60});
        engine::Graphic& on = ui::Fill(knob, kAccent, Shape::Kind::RoundedRectangle, 30);
        // The "On" graphic covers the whole track, so it must not take the touches meant for the
        // track below.
        on.SetRaycastTarget(false);
        screen.switchLabels_[static_cast<size_t>(i)] =
            &ui::Label(ui::Cover(box, "State"), "",
                       {26, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter});
        engine::Toggle& toggle = box.AddComponent<engine::Toggle>();
        toggle.SetTargetGraphic(&track);
        toggle.SetCheckmark(&on);
        // The callback outlives Build, but `screen` refers to the component on the overlay, not to
        // a local object, so the capture stays valid as long as that component does.
        toggle.OnValueChanged().Subscribe([&screen](bool) { screen.Refresh(); });
        screen.switches_[static_cast<size_t>(i)] = &toggle;
    }

    // `value` is a reference to one of the screen's text pointers, filled in here so that Refresh
    // can find the text later. Both buttons share one callback, called with -1 or 1.
    const auto stepper = [&panel](int index, const char* label, engine::Text*& value,
                                  std::function<void(int)> step) {
        Node& row = Row(panel, index, label);
        const float right = kPanelWidth - 80;
        ui::MakeButton(row, "Less", {right - 330, kInRow, 90, 64}, engine::Verbatim("-"), kOff,
                       kValue)
            .AddListener([step] { step(-1); });
        value = &ui::Label(ui::Child(row, "Value", {right - 236, 0, 130, kRowHeight}), "", kValue);
        ui::MakeButton(row, "More", {right - 116, kInRow, 90, 64}, engine::Verbatim("+"), kOff,
                       kValue)
            .AddListener([step] { step(1); });
    };
    stepper(9, "settings.speaker_volume", screen.speakerText_,
            [&screen](int s) { screen.StepSpeakerVolume(s); });
    stepper(10, "settings.mic_gain", screen.micText_, [&screen](int s) { screen.StepMicGain(s); });

    const auto cycler = [&panel](int index, const char* label, engine::Text*& value,
                                 std::function<void()> cycle) {
        Node& row = Row(panel, index, label);
        engine::Button& button = ui::MakeButton(
            row, "Cycle", {kPanelWidth - 80 - 330, kInRow, 304, 64}, "", kOff, kValue);
        button.AddListener(std::move(cycle));
        // Relies on MakeButton naming its text child "Label"; the result is used without a null
        // check, so a different name would crash here.
        value = button.GetNode().FindChild("Label")->GetComponent<engine::Text>();
    };
    cycler(11, "settings.graphics", screen.graphicsText_, [&screen] { screen.CycleGraphics(); });
    cycler(12, "settings.language", screen.languageText_, [&screen] { screen.CycleLanguage(); });
    cycler(14, "settings.text_size", screen.textSizeText_, [&screen] { screen.CycleTextSize(); });

    screen.statusText_ = &ui::Label(ui::Child(panel, "Status", {40, 166, kPanelWidth - 80, 56}), "",
                                    {30, FontStyle::Normal, kMuted, TextAnchor::MiddleCenter});
    ui::MakeButton(panel, "Close", {60, 40, 380, 110}, Localized("settings.close"), kOff,
                   {40, FontStyle::Bold, {1, 1, 1, 1}})
        .AddListener([&screen] { screen.Close(); });
    ui::MakeButton(panel, "Save", {kPanelWidth - 440, 40, 380, 110}, Localized("settings.save"),
                   kAccent, {40, FontStyle::Bold, {1, 1, 1, 1}})
        .AddListener([&screen] { screen.SaveAll(); });
    overlay.SetActive(false);
    return screen;
}

// Reloads the values each time, which discards edits left unsaved at the last Close. Without a
// service the window still opens, showing whatever the controls and members held before.
void SettingsScreen::Open() {
    const SettingsService* service = SettingsService::Instance();
    if (service) {
        // Same order as kSwitchLabels, since the loop below assigns by index.
        const bool values[SwitchCount] = {service->SoundEnabled(),  service->MusicEnabled(),
                                          service->VoiceEnabled(),  service->OpenMic(),
                                          service->PushToTalk(),    service->TeamVoiceOnly(),
                                          service->HapticEnabled(), service->DataSaver(),
                                          service->WifiOnly(),      service->ColorBlind()};
        for (int i = 0; i < SwitchCount; ++i) SetSwitch(i, values[i]);
        speakerVolume_ = service->SpeakerVolume();
        micGain_ = service->MicGain();
        graphicsQuality_ = static_cast<int>(service->GraphicsQuality());
        language_ = service->Language();
        textSize_ = static_cast<int>(service->TextSize());
    }
    if (statusText_) statusText_->SetText("");
    // Runs after the members are loaded: the calls made through SetSwitch above still wrote the
    // old volume, graphics and language texts.
    Refresh();
    GetNode().SetActive(true);
}

void SettingsScreen::Close() {
    GetNode().SetActive(false);
}

// Passes every value to the service in one call and leaves the window open. Without a service
// nothing is saved and the status line says so.
void SettingsScreen::SaveAll() {
    SettingsService* service = SettingsService::Instance();
    if (!service) {
        if (statusText_) statusText_->SetText(Localized("settings.not_ready"));
        return;
    }
    // Filled by position, so the order must match the fields of SettingsValues; two swapped
    // switches would still compile.
    service->Save(SettingsValues{Switch(0), Switch(1), Switch(2), Switch(3), Switch(4), Switch(5),
                                 Switch(6), Switch(7), Switch(8), speakerVolume_, micGain_,
                                 graphicsQuality_, language_, Switch(ColorBlindSwitch), textSize_});
    if (statusText_) statusText_->SetText(Localized("settings.saved"));
}

// Refresh is called directly, so the on/off text follows whether or not the toggle reports this
// change.
void SettingsScreen::SetSwitch(int index, bool on) {
    if (engine::Toggle* toggle = switches_[static_cast<size_t>(index)]) toggle->SetIsOn(on, false);
    Refresh();
}

// A switch that has not been built reads as off.
bool SettingsScreen::Switch(int index) const {
    const engine::Toggle* toggle = switches_[static_cast<size_t>(index)];
    return toggle && toggle->IsOn();
}

// Stops at the ends: at 1.0 a further step up changes nothing.
void SettingsScreen::StepSpeakerVolume(int steps) {
    speakerVolume_ =
        std::clamp(speakerVolume_ + VolumeStep * static_cast<float>(steps), 0.0f, 1.0f);
    Refresh();
}

// Unlike the speaker volume, the gain may go up to 2.0, shown as 200 percent.
void SettingsScreen::StepMicGain(int steps) {
    micGain_ = std::clamp(micGain_ + VolumeStep * static_cast<float>(steps), 0.0f, 2.0f);
    Refresh();
}

// Steps 0, 1, 2 and back to 0. The clamp brings a loaded value outside the range back in first: 7
// becomes 2, and the step then gives 0.
void SettingsScreen::CycleGraphics() {
    graphicsQuality_ = (std::clamp(graphicsQuality_, 0, 2) + 1) % 3;
    Refresh();
}

// Any language other than "ar" counts as English here and in Refresh, so the first press always
// leads to "ar".
void SettingsScreen::CycleLanguage() {
    language_ = language_ == "ar" ? "en" : "ar";
    Refresh();
}

// Switches between 0 and 1, after the same kind of clamp: a loaded 5 counts as 1 and turns to 0.
void SettingsScreen::CycleTextSize() {
    textSize_ = (std::clamp(textSize_, 0, 1) + 1) % 2;
    Refresh();
}

// Writes texts from the current values and changes no setting, so it may be called at any time.
// The null checks let it run before Build has set the text pointers.
void SettingsScreen::Refresh() {
    for (int i = 0; i < SwitchCount; ++i) {
        if (engine::Text* label = switchLabels_[static_cast<size_t>(i)]) {
            label->SetText(Localized(Switch(i) ? "settings.on" : "settings.off"));
        }
    }
    if (speakerText_) speakerText_->SetText(Percent(speakerVolume_));
    if (micText_) micText_->SetText(Percent(micGain_));
    // The clamp keeps the index inside the three names even when the loaded quality is out of
    // range.
    if (graphicsText_)
        graphicsText_->SetText(Localized(kGraphicsNames[std::clamp(graphicsQuality_, 0, 2)]));
    if (languageText_) {
        languageText_->SetText(
            Localized(language_ == "ar" ? "settings.language.ar" : "settings.language.en"));
    }
    if (textSizeText_)
        textSizeText_->SetText(Localized(kTextSizeNames[std::clamp(textSize_, 0, 1)]));
}

}  // namespace velmora::settings
