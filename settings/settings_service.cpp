/*
 * Loads the user's settings from the key-value store into members, passes graphics, locale and
 * text scale to the engine, and writes changes back. Awake claims the single instance and then
 * runs Load before Apply, because Apply works from the members that Load fills. Save goes the
 * other way: it normalises the incoming values into the members, writes the store from those
 * members, flushes, applies and raises Changed. The static queries go through the shared instance
 * and fall back to a fixed answer when there is none.
 */
#include "settings/settings_service.hpp"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/engine.hpp"
#include "engine/localization/localization.hpp"
#include "engine/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/store/key_value_store.hpp"

namespace velmora::settings {

engine::EngineLocal<SettingsService> SettingsService::instance_;

namespace {

// The match is exact: "ar" stays, and everything else, such as "AR" or "fr", becomes "en", so Save
// stores one of two codes.
std::string LanguageOnSave(const std::string& language) {
    return language == "ar" ? "ar" : "en";
}

// The size test keeps std::equal from reading past the end of the shorter text. With the prefix
// "ar", "AR-EG" matches and "a" does not.
bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // std::tolower is undefined for negative values other than EOF, and a plain char can hold
        // them, hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

struct GraphicsLevel {
    float shadowDistance;
    int antiAliasingSamples;
};
// Indexed by the value of VelmoraGraphicsQuality, so the rows must stay in the order Low, Medium,
// High. A further level also needs the upper bound of the clamps in Load and Save raised.
constexpr GraphicsLevel kGraphicsLevels[] = {{0, 0}, {18, 2}, {36, 4}};

}  // namespace

bool SettingsService::IsSoundEnabled() {
    return !instance_ || instance_->soundEnabled_;
}

bool SettingsService::IsHapticEnabled() {
    return !instance_ || instance_->hapticEnabled_;
}

bool SettingsService::IsColorBlind() {
    return instance_ && instance_->colorBlind_;
}

void SettingsService::Awake() {
    // A later duplicate removes its own node and returns before Load and Apply, so the first
    // instance keeps its place and its values.
    if (instance_ && instance_ != this) {
        GetEngine().Destroy(GetNode());
        return;
    }
    instance_ = this;
    GetEngine().MarkSurvivor(GetNode());
    Load();
    Apply();
}

void SettingsService::OnDestroy() {
    // The test matters for a destroyed duplicate, which must not clear the pointer to the instance
    // still in use.
    if (instance_ == this) instance_ = nullptr;
}

void SettingsService::Load() {
    const engine::KeyValueStore& store = GetEngine().GetStore();
    const auto flag = [&store](const char* key, int fallback) {
        // Only a stored 1 counts as on; a stored 2 reads as off even where the fallback is 1.
        return store.GetInt(key, fallback) == 1;
    };
    soundEnabled_ = flag(KeySound, 1);
    musicEnabled_ = flag(KeyMusic, 1);
    voiceEnabled_ = flag(KeyVoice, 1);
    pushToTalk_ = flag(KeyPushToTalk, 0);
    // Push-to-talk wins over open microphone, as in Save. This line needs pushToTalk_ to have been
    // read already, so the two must not be swapped.
    openMic_ = flag(KeyOpenMic, 0) && !pushToTalk_;
    teamVoiceOnly_ = flag(KeyTeamOnly, 0);
    hapticEnabled_ = flag(KeyHaptic, 1);
    dataSaver_ = flag(KeyDataSaver, 0);
    wifiOnly_ = flag(KeyWifiOnly, 1);
    speakerVolume_ = store.GetFloat(KeySpeakerVolume, 1.0f);
    micGain_ = store.GetFloat(KeyMicGain, 1.0f);
    // The clamp keeps the value a valid index into kGraphicsLevels: a stored 7 becomes 2, a stored
    // -1 becomes 0.
    graphicsQuality_ =
        static_cast<VelmoraGraphicsQuality>(std::clamp(store.GetInt(KeyGraphics, 1), 0, 2));
    // The device language counts only while no language is stored.
    const std::string fallbackLanguage =
        GetEngine().GetPlatform().SystemLanguageCode() == "ar" ? "ar" : "en";
    const std::string stored = store.GetString(KeyLanguage, fallbackLanguage);
    // An unknown stored code gives "en" even on an Arabic device, because the fallback above
    // applies to a missing key only.
    language_ = stored == "ar" || stored == "en" ? stored : "en";
    colorBlind_ = flag(KeyColorBlind, 0);
    textSize_ = static_cast<VelmoraTextSize>(std::clamp(store.GetInt(KeyTextSize, 0), 0, 1));
}

// The order must follow the fields of SettingsValues. Neighbouring bools would swap without a
// compile error, and openMic comes before pushToTalk.
SettingsValues SettingsService::Values() const {
    return {soundEnabled_,  musicEnabled_, voiceEnabled_,
            openMic_,       pushToTalk_,   teamVoiceOnly_,
            hapticEnabled_, dataSaver_,    wifiOnly_,
            speakerVolume_, micGain_,      static_cast<int>(graphicsQuality_),
            language_,      colorBlind_,   static_cast<int>(textSize_)};
}

void SettingsService::Save(bool sound, bool music, bool voice, bool openMic, bool pushToTalk,
                           bool teamOnly, bool haptic, bool dataSaver, bool wifiOnly,
                           float speakerVolume, float micGain, int graphicsQuality,
                           const std::string& language) {
    Save(SettingsValues{sound, music, voice, openMic, pushToTalk, teamOnly, haptic, dataSaver,
                        wifiOnly, speakerVolume, micGain, graphicsQuality, language, colorBlind_,
                        static_cast<int>(textSize_)});
}

void SettingsService::Save(const SettingsValues& values) {
    soundEnabled_ = values.sound;
    musicEnabled_ = values.music;
    voiceEnabled_ = values.voice;
    // Tests the incoming push-to-talk value, because pushToTalk_ still holds the old one until the
    // next line.
    openMic_ = values.openMic && !values.pushToTalk;
    pushToTalk_ = values.pushToTalk;
    teamVoiceOnly_ = values.teamOnly;
    hapticEnabled_ = values.haptic;
    dataSaver_ = values.dataSaver;
    wifiOnly_ = values.wifiOnly;
    speakerVolume_ = std::clamp(values.speakerVolume, 0.0f, 1.0f);
    micGain_ = std::clamp(values.micGain, 0.0f, 2.0f);
    graphicsQuality_ =
        static_cast<VelmoraGraphicsQuality>(std::clamp(values.graphicsQuality, 0, 2));
    language_ = LanguageOnSave(values.language);
    colorBlind_ = values.colorBlind;
    textSize_ = static_cast<VelmoraTextSize>(std::clamp(values.textSize, 0, 1));

    // The store is written from the members, not from the arguments, so it receives the clamped
    // values: a microphone gain of 2.6 is stored as 2.0.
    engine::KeyValueStore& store = GetEngine().GetStore();
    const auto flag = [&store](const char* key, bool value) { store.SetInt(key, value ? 1 : 0); };
    flag(KeySound, soundEnabled_);
    flag(KeyMusic, musicEnabled_);
    flag(KeyVoice, voiceEnabled_);
    flag(KeyOpenMic, openMic_);
    flag(KeyPushToTalk, pushToTalk_);
    flag(KeyTeamOnly, teamVoiceOnly_);
    flag(KeyHaptic, hapticEnabled_);
    flag(KeyDataSaver, dataSaver_);
    flag(KeyWifiOnly, wifiOnly_);
    store.SetFloat(KeySpeakerVolume, speakerVolume_);
    store.SetFloat(KeyMicGain, micGain_);
    store.SetInt(KeyGraphics, static_cast<int>(graphicsQuality_));
    store.SetString(KeyLanguage, language_);
    flag(KeyColorBlind, colorBlind_);
    store.SetInt(KeyTextSize, static_cast<int>(textSize_));
    store.Flush();
    Apply();
    // Raised last, so that listeners find the new values in the getters and the store, with the
    // engine already updated.
    Changed.Raise();
}

void SettingsService::Apply() {
    ApplyGraphics();
    ApplyLocalization();
    ApplyTextSize();
}

void SettingsService::ApplyTextSize() {
    GetEngine().SetTextScale(textSize_ == VelmoraTextSize::Large ? LargeTextScale : 1.0f);
}

void SettingsService::ApplyGraphics() {
    const GraphicsLevel level = kGraphicsLevels[static_cast<int>(graphicsQuality_)];
    GetEngine().GetPlatform().SetGraphics({level.shadowDistance, level.antiAliasingSamples});
}

void SettingsService::ApplyLocalization() {
    engine::Localization& localization = GetEngine().GetLocalization();
    // A standard exception from the localization ends as a warning here, so Apply still reaches
    // the text size and Save still raises Changed.
    try {
        // The first locale that starts with the language wins, so the list order decides between
        // regional variants. If none matches, no locale is selected.
        for (const std::string& locale : localization.AvailableLocales()) {
            if (StartsWithIgnoringCase(locale, language_)) {
                localization.SelectLocale(locale);
                return;
            }
        }
    } catch (const std::exception& e) {
        engine::Log().warn("Localization apply skipped: {}", e.what());
    }
}

}  // namespace velmora::settings
