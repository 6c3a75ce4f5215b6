#pragma once

#include <string>

#include "settings/settings_service.hpp"

namespace velmora::settings {

// Saves the values the settings screen lists, one by one; the colour-blind switch and the
// text size keep what `service` has.
inline void SaveScreenValues(SettingsService& service, bool sound, bool music, bool voice,
                             bool openMic, bool pushToTalk, bool teamOnly, bool haptic,
                             bool dataSaver, bool wifiOnly, float speakerVolume, float micGain,
                             int graphicsQuality, const std::string& language) {
    const SettingsValues now = service.Values();
    service.Save(SettingsValues{sound, music, voice, openMic, pushToTalk, teamOnly, haptic,
                                dataSaver, wifiOnly, speakerVolume, micGain, graphicsQuality,
                                language, now.colorBlind, now.textSize});
}

}  // namespace velmora::settings
