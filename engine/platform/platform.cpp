/*
 * Gathers facts about the device once, in the constructor, and answers later queries from them or
 * from an override. Screen size, URLs and the clipboard go through the backend, which is held by
 * reference and must outlive the Platform. Optional members mark what was overridden: while one is
 * empty, the query falls back to the backend, the full screen or the microphone source.
 */
#include "engine/platform/platform.hpp"

#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>

#include "engine/log.hpp"

namespace velmora::engine {

namespace {

struct LanguageName {
    const char* code;
    const char* name;
};
constexpr LanguageName languageNames[] = {
    {"ar", "Arabic"},  {"de", "German"},  {"en", "English"},    {"es", "Spanish"},
    {"fr", "French"},  {"it", "Italian"}, {"pt", "Portuguese"}, {"ru", "Russian"},
    {"tr", "Turkish"}, {"zh", "Chinese"},
};

std::string ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The first variable that is set and not empty wins, in the order POSIX gives them for messages.
std::string SystemLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value && *value) return value;
    }
    return "en_US";
}

}  // namespace

std::pair<std::string, std::string> LanguageFromLocale(const std::string& locale) {
    // Cuts at the first separator, or keeps the whole string when there is none: "pt_BR.UTF-8"
    // gives "pt", and "C.UTF-8" gives "c", which the next check turns into "en".
    std::string code = locale.substr(0, locale.find_first_of("_.@-"));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (code.empty() || code == "c" || code == "posix") code = "en";
    for (const auto& entry : languageNames) {
        if (code == entry.code) return {code, entry.name};
    }
    // A language outside the table keeps its code: "nl_NL" gives {"nl", "Unknown"}.
    return {code, "Unknown"};
}

Platform::Platform(Backend& backend) : backend_(backend) {
    auto [code, name] = LanguageFromLocale(SystemLocale());
    languageCode_ = code;
    languageName_ = name;
    // A file that is missing or unreadable yields an empty line, which selects the fallback name.
    deviceModel_ = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (deviceModel_.empty()) deviceModel_ = "Desktop";
    utsname system{};
    operatingSystem_ =
        uname(&system) == 0 ? std::string(system.sysname) + " " + system.release : "Linux";
    appVersion_ = VELMORA_APP_VERSION;
}

void Platform::SetSystemLanguage(std::string name, std::string code) {
    languageName_ = std::move(name);
    languageCode_ = std::move(code);
}

ScreenSize Platform::Screen() const {
    return screen_ ? *screen_ : backend_.Screen();
}

RectF Platform::SafeArea() const {
    if (safeArea_) return *safeArea_;
    ScreenSize screen = Screen();
    return {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

std::pair<Vec2, Vec2> Platform::SafeAreaAnchors() const {
    ScreenSize screen = Screen();
    // Without a real size the divisions below would be by zero, so the whole parent is used.
    if (screen.width <= 0 || screen.height <= 0) return {{0, 0}, {1, 1}};
    RectF area = SafeArea();
    float w = static_cast<float>(screen.width);
    float h = static_cast<float>(screen.height);
    // Screen y grows downwards, anchors upwards.
    Vec2 min{area.x / w, 1 - (area.y + area.height) / h};
    // The y flip swaps the edges: on a screen 2000 high, an area with y = 100 and height 1800
    // gives min.y = 0.05 and max.y = 0.95.
    Vec2 max{(area.x + area.width) / w, 1 - area.y / h};
    return {min, max};
}

bool Platform::OpenUrl(const std::string& url) {
    // Only web addresses: a URL from a server must not start local programs or files.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log().warn("Refused to open a URL that is not http or https: {}", url);
        return false;
    }
    // Recorded before the backend answers, so the list also holds URLs the backend failed to open,
    // but not those refused above.
    openedUrls_.push_back(url);
    return backend_.OpenUrl(url);
}

bool Platform::RequestMicrophonePermission() {
    // Only an unanswered request is granted. A preset Denied stays, and a pending request leaves
    // NotAsked, so the call returns false until a later call finds it no longer pending.
    if (microphone_ == MicrophonePermission::NotAsked && !requestPending_) {
        microphone_ = MicrophonePermission::Granted;
    }
    return microphone_ == MicrophonePermission::Granted;
}

std::vector<std::string> Platform::MicrophoneDevices() const {
    // An override wins even when its list is empty, which stands for a device without microphones.
    if (microphones_) return *microphones_;
    return microphoneSource_ ? microphoneSource_() : std::vector<std::string>{};
}

}  // namespace velmora::engine
