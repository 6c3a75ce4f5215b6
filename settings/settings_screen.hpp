#pragma once

#include <array>
#include <string>

#include "engine/scene/component.hpp"

namespace velmora::engine {
class Node;
class Text;
class Toggle;
}  // namespace velmora::engine

namespace velmora::settings {

// The screen that offers the user's settings: nine switches, speaker volume, microphone
// gain, graphics quality, language, the colour-blind switch and the text size. SAVE hands
// every value to
// SettingsService::Save; CLOSE hides the screen without saving.
class SettingsScreen : public engine::Component {
  public:
    // The nine switches of rows 0 to 8, then the colour-blind switch below the language.
    static constexpr int SwitchCount = 10;
    static constexpr int ColorBlindSwitch = 9;
    static constexpr float VolumeStep = 0.1f;

    // The screen as a hidden overlay covering `parent`.
    static SettingsScreen& Build(engine::Node& parent);

    // Shows the screen with the current settings.
    void Open();
    void Close();
    void SaveAll();

    void SetSwitch(int index, bool on);
    bool Switch(int index) const;
    void StepSpeakerVolume(int steps);
    void StepMicGain(int steps);
    void CycleGraphics();
    void CycleLanguage();
    void CycleTextSize();

    float SpeakerVolume() const { return speakerVolume_; }
    float MicGain() const { return micGain_; }
    int GraphicsQuality() const { return graphicsQuality_; }
    const std::string& Language() const { return language_; }
    int TextSize() const { return textSize_; }

  private:
    void Refresh();

    std::array<engine::Toggle*, SwitchCount> switches_{};
    std::array<engine::Text*, SwitchCount> switchLabels_{};
    engine::Text* speakerText_ = nullptr;
    engine::Text* micText_ = nullptr;
    engine::Text* graphicsText_ = nullptr;
    engine::Text* languageText_ = nullptr;
    engine::Text* textSizeText_ = nullptr;
    engine::Text* statusText_ = nullptr;
    float speakerVolume_ = 1.0f;
    float micGain_ = 1.0f;
    int graphicsQuality_ = 1;
    std::string language_ = "en";
    int textSize_ = 0;
};

}  // namespace velmora::settings
