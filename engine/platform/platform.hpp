#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend.hpp"
#include "engine/math.hpp"

namespace velmora::engine {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };
enum class MicrophonePermission { NotAsked, Granted, Denied };

struct GraphicsQuality {
    float shadowDistance = 18;
    int antiAliasingSamples = 2;
};

// Facts about the device and the operating system, and the small services that depend
// on it. Each fact is read from the system at start; every setter overrides it (tests
// set what a phone would report).
class Platform {
  public:
    explicit Platform(Backend& backend);

    // The language name ("English", "Arabic") and its two-letter code ("en", "ar").
    const std::string& SystemLanguage() const { return languageName_; }
    const std::string& SystemLanguageCode() const { return languageCode_; }
    void SetSystemLanguage(std::string name, std::string code);
    const std::string& DeviceModel() const { return deviceModel_; }
    void SetDeviceModel(std::string model) { deviceModel_ = std::move(model); }
    const std::string& OperatingSystem() const { return operatingSystem_; }
    void SetOperatingSystem(std::string description) { operatingSystem_ = std::move(description); }
    const std::string& AppVersion() const { return appVersion_; }
    void SetAppVersion(std::string version) { appVersion_ = std::move(version); }
    Reachability NetworkReachability() const { return reachability_; }
    void SetNetworkReachability(Reachability value) { reachability_ = value; }

    // The screen in pixels, and the part of it not covered by notches and bars (y down).
    ScreenSize Screen() const;
    void SetScreenOverride(std::optional<ScreenSize> size) { screen_ = size; }
    RectF SafeArea() const;
    void SetSafeArea(std::optional<RectF> area) { safeArea_ = area; }
    // The safe area as anchor fractions of the screen (y up), for a node that must stay
    // clear of notches: rect.SetAnchors(min, max) with zero offsets.
    std::pair<Vec2, Vec2> SafeAreaAnchors() const;

    std::string ClipboardText() const { return backend_.ClipboardText(); }
    void SetClipboardText(const std::string& text) { backend_.SetClipboardText(text); }
    // Hands an http or https URL to the system's handler (browser or store); false when it
    // refused, or for any other scheme (refused with a warning).
    bool OpenUrl(const std::string& url);
    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }

    MicrophonePermission Microphone() const { return microphone_; }
    void SetMicrophonePermission(MicrophonePermission value) { microphone_ = value; }
    // The desktop grants at once; a test can preset the answer with SetMicrophonePermission,
    // or hold the request open (as a phone's dialog does) with SetMicrophoneRequestPending.
    bool RequestMicrophonePermission();
    bool MicrophoneRequestFinished() const { return !requestPending_; }
    void SetMicrophoneRequestPending(bool pending) { requestPending_ = pending; }
    // The names of the microphones, from the voice audio devices unless overridden.
    std::vector<std::string> MicrophoneDevices() const;
    void SetMicrophoneDevices(std::optional<std::vector<std::string>> names) {
        microphones_ = std::move(names);
    }
    void SetMicrophoneSource(std::function<std::vector<std::string>()> source) {
        microphoneSource_ = std::move(source);
    }

    const GraphicsQuality& Graphics() const { return graphics_; }
    void SetGraphics(GraphicsQuality quality) { graphics_ = quality; }

    // A short vibration; the desktop has none, so it is only counted.
    void Vibrate() { ++vibrations_; }
    int VibrationCount() const { return vibrations_; }

  private:
    Backend& backend_;
    std::string languageName_;
    std::string languageCode_;
    std::string deviceModel_;
    std::string operatingSystem_;
    std::string appVersion_;
    Reachability reachability_ = Reachability::ViaLocalArea;
    std::optional<ScreenSize> screen_;
    std::optional<RectF> safeArea_;
    std::vector<std::string> openedUrls_;
    MicrophonePermission microphone_ = MicrophonePermission::NotAsked;
    bool requestPending_ = false;
    std::optional<std::vector<std::string>> microphones_;
    std::function<std::vector<std::string>()> microphoneSource_;
    GraphicsQuality graphics_;
    int vibrations_ = 0;
};

// The two-letter code and English name of a POSIX locale string such as "ar_EG.UTF-8".
std::pair<std::string, std::string> LanguageFromLocale(const std::string& locale);

}  // namespace velmora::engine
