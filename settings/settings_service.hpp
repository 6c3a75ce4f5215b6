#pragma once

#include <string>

#include "engine/engine_local.hpp"
#include "engine/event.hpp"
#include "engine/scene/component.hpp"

namespace velmora::settings {

enum class VelmoraGraphicsQuality : int { Low = 0, Medium = 1, High = 2 };
enum class VelmoraTextSize : int { Normal = 0, Large = 1 };

// Every setting at once: the thirteen of the thirteen-value Save in its order, then the
// colour-blind switch and the text size; the defaults are those of a fresh install on a device that
// is not set to Arabic.
struct SettingsValues {
    bool sound = true;
    bool music = true;
    bool voice = true;
    bool openMic = false;
    bool pushToTalk = false;
    bool teamOnly = false;
    bool haptic = true;
    bool dataSaver = false;
    bool wifiOnly = true;
    float speakerVolume = 1.0f;
    float micGain = 1.0f;
    int graphicsQuality = static_cast<int>(VelmoraGraphicsQuality::Medium);
    std::string language = "en";
    bool colorBlind = false;
    int textSize = static_cast<int>(VelmoraTextSize::Normal);
};

// The user's settings, kept in the persisted store and applied to the engine (graphics,
// locale). One instance, created first at start-up; it survives scene loads. Values
// change only through Save.
class SettingsService : public engine::Component {
  public:
    static constexpr const char* KeySound = "sound_enabled";
    static constexpr const char* KeyMusic = "music_enabled";
    static constexpr const char* KeyVoice = "voice_enabled";
    static constexpr const char* KeyOpenMic = "voice_open_mic";
    static constexpr const char* KeyPushToTalk = "voice_push_to_talk";
    static constexpr const char* KeyTeamOnly = "voice_team_only";
    static constexpr const char* KeyHaptic = "haptic_enabled";
    static constexpr const char* KeyDataSaver = "data_saver";
    static constexpr const char* KeyWifiOnly = "download_wifi_only";
    static constexpr const char* KeySpeakerVolume = "speaker_volume";
    static constexpr const char* KeyMicGain = "mic_gain";
    static constexpr const char* KeyGraphics = "graphics_quality";
    static constexpr const char* KeyLanguage = "language";
    static constexpr const char* KeyColorBlind = "color_blind";
    static constexpr const char* KeyTextSize = "text_size";
    // How much larger large text draws every label.
    static constexpr float LargeTextScale = 1.25f;

    static SettingsService* Instance() { return instance_; }
    // True while no settings service exists.
    static bool IsSoundEnabled();
    static bool IsHapticEnabled();
    // False while no settings service exists.
    static bool IsColorBlind();

    bool SoundEnabled() const { return soundEnabled_; }
    bool MusicEnabled() const { return musicEnabled_; }
    bool VoiceEnabled() const { return voiceEnabled_; }
    bool OpenMic() const { return openMic_; }
    bool PushToTalk() const { return pushToTalk_; }
    bool TeamVoiceOnly() const { return teamVoiceOnly_; }
    bool HapticEnabled() const { return hapticEnabled_; }
    bool DataSaver() const { return dataSaver_; }
    bool WifiOnly() const { return wifiOnly_; }
    float SpeakerVolume() const { return speakerVolume_; }
    float MicGain() const { return micGain_; }
    VelmoraGraphicsQuality GraphicsQuality() const { return graphicsQuality_; }
    const std::string& Language() const { return language_; }
    // Colour-blind play: the match draws its seats in the colour-blind palette.
    bool ColorBlind() const { return colorBlind_; }
    VelmoraTextSize TextSize() const { return textSize_; }

    engine::Event<> Changed;

    // Reads every key with its default; writes nothing.
    void Load();
    // The current values, as Save would take them back unchanged.
    SettingsValues Values() const;
    // Stores every value by the save rules, flushes, applies and raises Changed.
    void Save(const SettingsValues& values);
    // The thirteen values one by one; the colour-blind switch and the text size keep theirs.
    void Save(bool sound, bool music, bool voice, bool openMic, bool pushToTalk, bool teamOnly,
              bool haptic, bool dataSaver, bool wifiOnly, float speakerVolume, float micGain,
              int graphicsQuality, const std::string& language);
    void Apply();
    void ApplyGraphics();
    void ApplyLocalization();
    // Sets the engine's text scale by TextSize.
    void ApplyTextSize();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static engine::EngineLocal<SettingsService> instance_;

    bool soundEnabled_ = true;
    bool musicEnabled_ = true;
    bool voiceEnabled_ = true;
    bool openMic_ = false;
    bool pushToTalk_ = false;
    bool teamVoiceOnly_ = false;
    bool hapticEnabled_ = true;
    bool dataSaver_ = false;
    bool wifiOnly_ = true;
    float speakerVolume_ = 1.0f;
    float micGain_ = 1.0f;
    VelmoraGraphicsQuality graphicsQuality_ = VelmoraGraphicsQuality::Medium;
    std::string language_ = "en";
    bool colorBlind_ = false;
    VelmoraTextSize textSize_ = VelmoraTextSize::Normal;
};

}  // namespace velmora::settings
